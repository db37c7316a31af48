#pragma once

#include <QString>

#include <exception>
#include <string>

namespace sorvel {

// An error whose description is ready to show to the user.
class LocalizedError : public std::exception {
public:
    explicit LocalizedError(QString description)
        : m_description(std::move(description)), m_utf8(m_description.toStdString()) {}
    const QString &errorDescription() const { return m_description; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_description;
    std::string m_utf8;
};

// An error of a named domain with a numeric code and a description, the form file imports report to the screens.
class SystemError : public LocalizedError {
public:
    SystemError(QString domain, int code, QString description)
        : LocalizedError(std::move(description)), m_domain(std::move(domain)), m_code(code) {}
    const QString &domain() const { return m_domain; }
    int code() const { return m_code; }

private:
    QString m_domain;
    int m_code;
};

// The description of any error caught as an exception: the localized description where the error has one.
QString describeError(const std::exception &error);
QString describeError(const std::exception_ptr &error);

} // namespace sorvel

/*
 * Turns an entry's Exec line and a list of targets into the commands to start. The line is first
 * split into arguments, with quotes and escapes resolved and field codes kept apart from literal
 * text; the codes are then filled in for each run. As nothing is split again after filling in, a
 * path with spaces stays one argument. Failures come back as an ExecError with a description.
 */
#include "desktopentries/exec_command.h"

namespace desktopentries {

namespace {

// A piece of one argument: literal text, or a field code found outside quotes.
struct Segment {
    QString text;
    QChar code; // null for literal text
};

// The segments stand in written order: --open=%f becomes the literal "--open=" followed by the
// code f.
struct Argument {
    QList<Segment> segments;
    // An argument written as "" stays an (empty) argument; one made only of codes that expand to nothing goes away.
    bool hasLiteral = false;
};

// Splits at spaces, tabs and newlines outside quotes. Quotes may open in the middle of an
// argument: a"b c"d is the single argument "ab cd".
std::variant<QList<Argument>, ExecError> tokenize(const QString &exec) {
    QList<Argument> arguments;
    Argument current;
    bool inArgument = false;
    bool quoted = false;
    auto appendText = [&](QChar c) {
        // Neighbouring characters share one segment; a new one starts only at the beginning of an
        // argument or after a code.
        if (current.segments.isEmpty() || !current.segments.last().code.isNull()) {
            current.segments.append(Segment{});
        }
        current.segments.last().text.append(c);
        current.hasLiteral = true;
    };
    auto finish = [&] {
        // Runs of blanks call this repeatedly; without the flag each extra blank would add an
        // empty argument.
        if (inArgument) {
            arguments.append(std::move(current));
        }
        current = {};
        inArgument = false;
    };

    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < exec.size() && QStringView(u"\"`$\\").contains(exec[i + 1])) {
                appendText(exec[++i]);
            } else if (c == u'%' && i + 1 < exec.size()) {
                if (exec[i + 1] == u'%') {
                    appendText(u'%');
                }
                // Skips the character after '%' too, so a field code inside quotes leaves nothing
                // behind: "a%fb" gives "ab".
                ++i;
            } else {
                appendText(c);
            }
            continue;
        }
        if (c == u' ' || c == u'\t' || c == u'\n') {
            finish();
            continue;
        }
        inArgument = true;
        if (c == u'"') {
            quoted = true;
            // Set here because "" never reaches appendText() and would otherwise look like an
            // argument without literal text.
            current.hasLiteral = true;
        } else if (c == u'\\' && i + 1 < exec.size()) {
            appendText(exec[++i]);
        } else if (c == u'%') {
            if (i + 1 == exec.size()) {
                return ExecError{QStringLiteral("the command ends with a lone '%'")};
            }
            const QChar code = exec[++i];
            if (code == u'%') {
                appendText(u'%');
            } else {
                current.segments.append(Segment{QString(), code});
            }
        } else {
            appendText(c);
        }
    }
    if (quoted) {
        return ExecError{QStringLiteral("the command has an unterminated quoted argument")};
    }
    // The last argument has no blank after it to end it.
    finish();
    return arguments;
}

bool isSingleTargetCode(QChar code) {
    return code == u'f' || code == u'u';
}
bool isListCode(QChar code) {
    return code == u'F' || code == u'U';
}

QString targetText(const QUrl &url, QChar code) {
    if (code == u'f' || code == u'F') {
        return url.toLocalFile();
    }
    return url.toString(QUrl::FullyEncoded);
}

// The file codes drop targets that are not local files, while the URL codes keep every target,
// local ones as file URLs.
QStringList targetsFor(const QList<QUrl> &targets, QChar code) {
    QStringList result;
    for (const QUrl &url : targets) {
        if ((code == u'f' || code == u'F') && !url.isLocalFile()) {
            continue;
        }
        result.append(targetText(url, code));
    }
    return result;
}

// Gives the strings one argument becomes for one run: list codes draw on all targets in the
// context, single-target codes on the run's own list, which holds one URL or none.
QStringList expandArgument(const Argument &argument, const ExecContext &context, const QList<QUrl> &single) {
    // A list code or %i standing alone expands to any number of arguments.
    if (argument.segments.size() == 1 && !argument.segments.first().code.isNull()) {
        const QChar code = argument.segments.first().code;
        if (isListCode(code)) {
            return targetsFor(context.targets, code);
        }
        if (code == u'i') {
            return context.icon.isEmpty() ? QStringList{} : QStringList{QStringLiteral("--icon"), context.icon};
        }
    }
    QString text;
    bool expandedSomething = false;
    for (const Segment &segment : argument.segments) {
        if (segment.code.isNull()) {
            text += segment.text;
            continue;
        }
        QString value;
        if (isSingleTargetCode(segment.code)) {
            const QStringList values = targetsFor(single, segment.code);
            // Without a suitable target the code expands to nothing, but literal text around it
            // stays: --open=%f becomes "--open=".
            value = values.isEmpty() ? QString() : values.first();
        } else if (segment.code == u'c') {
            value = context.name;
        } else if (segment.code == u'k') {
            value = context.desktopFilePath;
        }
        // Deprecated and unknown codes, and list codes inside a longer argument, expand to nothing.
        expandedSomething = expandedSomething || !value.isEmpty();
        text += value;
    }
    // Drops an argument such as a lone %f without a target, so the program is not handed an empty
    // string.
    if (text.isEmpty() && !argument.hasLiteral && !expandedSomething) {
        return {};
    }
    return {text};
}

bool hasCode(const Argument &argument) {
    for (const Segment &segment : argument.segments) {
        if (!segment.code.isNull()) {
            return true;
        }
    }
    return false;
}

} // namespace

std::variant<QList<ExecCommand>, ExecError> expandExec(const QString &exec, const ExecContext &context) {
    auto tokenized = tokenize(exec);
    if (const auto *error = std::get_if<ExecError>(&tokenized)) {
        return *error;
    }
    const auto &arguments = std::get<QList<Argument>>(tokenized);
    if (arguments.isEmpty()) {
        return ExecError{QStringLiteral("the command is empty")};
    }
    // This check also makes takeFirst() below sound: a first argument with literal text and no
    // codes always expands to exactly one string.
    if (hasCode(arguments.first()) || !arguments.first().hasLiteral) {
        return ExecError{QStringLiteral("the program name must not come from a field code")};
    }

    QList<QUrl> usable;
    for (const QUrl &url : context.targets) {
        // A URL without a scheme, such as a bare relative path, is left out for every code.
        if (url.isValid() && !url.scheme().isEmpty()) {
            usable.append(url);
        }
    }
    ExecContext effective = context;
    // List codes read their targets from the context, so it must carry the filtered list.
    effective.targets = usable;

    // Which single-target code the line uses decides how many commands one request becomes.
    QChar singleCode;
    for (const Argument &argument : arguments) {
        for (const Segment &segment : argument.segments) {
            // The first such code on the line decides. With %f, only local files get a run; with
            // %u, every usable URL does.
            if (singleCode.isNull() && isSingleTargetCode(segment.code)) {
                singleCode = segment.code;
            }
        }
    }
    QList<QList<QUrl>> runs;
    if (!singleCode.isNull()) {
        for (const QUrl &url : usable) {
            if (singleCode == u'u' || url.isLocalFile()) {
                runs.append({url});
            }
        }
    }
    // Without a target to run on, the program is still started once. "viewer %f" gives two
    // commands for two local files, but one without arguments for no targets or only web
    // addresses; "viewer %F" gives a single command however many files there are.
    if (runs.isEmpty()) {
        runs.append(QList<QUrl>{});
    }

    QList<ExecCommand> commands;
    for (const auto &single : runs) {
        QStringList expanded;
        for (const Argument &argument : arguments) {
            expanded += expandArgument(argument, effective, single);
        }
        ExecCommand command;
        command.program = expanded.takeFirst();
        // A program written as "" passes the checks above and is caught here.
        if (command.program.isEmpty()) {
            return ExecError{QStringLiteral("the command names no program")};
        }
        command.arguments = expanded;
        commands.append(std::move(command));
    }
    return commands;
}

// An empty terminal flag leaves the commands as expanded; otherwise each is wrapped, so "top -d 5"
// becomes the terminal with the arguments -e, top, -d, 5.
std::variant<QList<ExecCommand>, ExecError> launchCommands(const DesktopEntry &entry, QList<QUrl> targets,
                                                           const QString &terminal) {
    if (entry.exec.isEmpty()) {
        return ExecError{QStringLiteral("the entry has no Exec line")};
    }
    auto expanded = expandExec(entry.exec, {std::move(targets), entry.icon, entry.name, entry.filePath});
    // Null when expansion failed; the error is then returned untouched.
    auto *commands = std::get_if<QList<ExecCommand>>(&expanded);
    if (commands && entry.terminal) {
        for (auto &command : *commands) {
            command = {terminal, QStringList{QStringLiteral("-e"), command.program} + command.arguments};
        }
    }
    return expanded;
}

} // namespace desktopentries

/*
 * Stands in for the services behind the sidebar so that tests can script answers and inspect what
 * was asked. A test fills the public fields, hands the double to the code under test, then reads
 * the recorded arguments or counters. The doubles that take a completion call it before the method
 * returns, so answers must be set before the call and results can be checked right after it. The
 * gestures store differs: it wraps a real store and passes calls through.
 */
#pragma once

#include "runtime/application_querying.h"
#include "sorvel/core/application_selection_providing.h"
#include "sorvel/core/gestures_import_export_servicing.h"
#include "sorvel/core/gestures_store_protocol.h"
#include "sorvel/core/localized_error.h"

#include <QHash>
#include <QList>
#include <QUrl>

#include <memory>
#include <optional>

namespace sorvel::features::testing {

// Running applications and installed entries set by the test; records which identifiers were asked about.
class FakeApplicationQuery final : public runtime::ApplicationQuerying {
public:
    std::optional<runtime::ApplicationInfo> applicationInfo(std::int32_t) const override { return std::nullopt; }
    // An identifier that was never added gives an empty list, and the lookup does not insert it,
    // so asking leaves the scripted data unchanged.
    QList<runtime::ApplicationInfo> runningApplications(const QString &bundleIdentifier) const override {
        runningQueries.append(bundleIdentifier);
        return running.value(bundleIdentifier);
    }
    std::optional<QUrl> applicationURL(const QString &bundleIdentifier) const override {
        urlQueries.append(bundleIdentifier);
        // Looks for the key itself, so an entry registered with an empty URL still counts as
        // installed and differs from an absent one.
        if (const auto found = installed.constFind(bundleIdentifier); found != installed.cend()) {
            return *found;
        }
        return std::nullopt;
    }

    void addRunning(const QString &bundleIdentifier, std::optional<QString> name) {
        runtime::ApplicationInfo info;
        // Reads the number of distinct identifiers before the insertion below: the first
        // application gets 100, and one with another identifier added next gets 101.
        info.processIdentifier = 100 + static_cast<int>(running.size());
        info.bundleIdentifier = bundleIdentifier;
        info.localizedName = std::move(name);
        // Creates the list on first use and appends later copies behind it, so insertion order
        // decides which running copy comes first.
        running[bundleIdentifier].append(info);
    }

    QHash<QString, QList<runtime::ApplicationInfo>> running;
    QHash<QString, QUrl> installed;
    // Mutable because the query methods are const yet must log their arguments.
    mutable QStringList runningQueries;
    mutable QStringList urlQueries;
};

// Answers every request at once with the queued application (none when nothing is queued: a cancel).
class ScriptedApplicationSelector final : public ApplicationSelectionProviding {
public:
    // Counts the request before answering, so a completion that looks at the counter already sees
    // this request.
    void selectApplication(Completion<std::optional<AppInfo>> completion) override {
        ++requests;
        completion(
            AsyncResult<std::optional<AppInfo>>::success(answers.isEmpty() ? std::nullopt : answers.takeFirst()));
    }
    // Consumed from the front, one per request. A queued empty optional is a cancel too, so an
    // empty one followed by an application scripts a cancel and then a pick.
    QList<std::optional<AppInfo>> answers;
    int requests = 0;
};

// The import and export service, recording every argument of the exports; answers set by the test.
class RecordingImportExportService final : public GesturesImportExportServicing {
public:
    struct Export {
        QList<GestureInfo> gestures;
        std::optional<AppInfo> appInfo;
        bool includeGlobalModifiers = false;
        QUrl url;
    };

    void exportGestures(const QList<GestureInfo> &gestures, const std::optional<AppInfo> &appInfo,
                        bool includeGlobalModifiers, const QUrl &fileUrl, Completion<void> completion) override {
        // Recorded before the outcome is decided, so a scripted failure still leaves its arguments
        // in the list.
        exports.append({gestures, appInfo, includeGlobalModifiers, fileUrl});
        completion(exportFailure ? AsyncResult<void>::failure(std::make_exception_ptr(LocalizedError(*exportFailure)))
                                 : AsyncResult<void>::success());
    }
    // Succeeds at once and adds nothing to the recorded exports.
    void exportAllGestures(const QUrl &, Completion<void> completion) override {
        completion(AsyncResult<void>::success());
    }
    void copyGesturesToPasteboard(const QList<GestureInfo> &, const std::optional<AppInfo> &, bool,
                                  Completion<void> completion) override {
        completion(AsyncResult<void>::success());
    }
    void preparePreviewFromClipboard(Completion<GestureImportPreview> completion) override {
        completion(AsyncResult<GestureImportPreview>::success(GestureImportPreview::empty()));
    }
    void loadExports(const QUrl &fileUrl, Completion<QList<GestureExport>> completion) override {
        // The URL is logged even when the load is scripted to fail.
        loadUrls.append(fileUrl);
        if (loadFailure) {
            completion(
                AsyncResult<QList<GestureExport>>::failure(std::make_exception_ptr(LocalizedError(*loadFailure))));
        } else {
            completion(AsyncResult<QList<GestureExport>>::success(loaded));
        }
    }
    // Returns the scripted preview whatever it is given, so a test of what was asked must read the
    // two recorded lists. Both grow by one per call, so the same index in each belongs to the same
    // request.
    GestureImportPreview preparePreview(const QList<GestureExport> &previewed,
                                        const std::optional<QUrl> &sourceUrl) override {
        previewSources.append(sourceUrl);
        previewExports.append(previewed);
        return preview;
    }
    ImportReport applyPreview(const GestureImportPreview &applied) override {
        appliedPreviews.append(applied);
        return report;
    }
    std::optional<QString> issueSummary(const ImportReport &) override { return std::nullopt; }

    // While set, exports that take gestures fail with this text as a localized error; reset it to
    // let them succeed again.
    std::optional<QString> exportFailure;
    // Takes precedence over the loaded exports while it is set.
    std::optional<QString> loadFailure;
    GestureImportPreview preview = GestureImportPreview::empty();
    ImportReport report;
    QList<Export> exports;
    QList<GestureImportPreview> appliedPreviews;
    QList<QUrl> loadUrls;
    QList<std::optional<QUrl>> previewSources;
    // What a loaded file holds, and what each preview was asked for.
    QList<GestureExport> loaded;
    QList<QList<GestureExport>> previewExports;
};

// A gestures store over another one that counts the resets of the global gestures.
class CountingGesturesStore final : public GesturesStoreProtocol {
public:
    // Shares ownership of the wrapped store, which must not be null because the forwarding methods
    // dereference it unchecked.
    explicit CountingGesturesStore(std::shared_ptr<GesturesStoreProtocol> base) : m_base(std::move(base)) {}

    GestureSet allGestures() const override { return m_base->allGestures(); }
    QList<GestureInfo> gestures(const GestureScope &scope) const override { return m_base->gestures(scope); }
    std::optional<GestureInfo> gesture(const QUuid &id) const override { return m_base->gesture(id); }
    std::optional<GestureInfo> findDuplicate(const GesturePattern &pattern, const GestureScope &scope,
                                             const std::optional<QUuid> &excluding) const override {
        return m_base->findDuplicate(pattern, scope, excluding);
    }
    bool add(const GestureInfo &gesture) override { return m_base->add(gesture); }
    void remove(const GestureInfo &gesture) override { m_base->remove(gesture); }
    bool update(const GestureInfo &gesture) override { return m_base->update(gesture); }
    void move(const GestureScope &scope, const std::set<qsizetype> &offsets, qsizetype destination) override {
        m_base->move(scope, offsets, destination);
    }
    // The counter rises before the call is forwarded, so observers notified during the reset
    // already see the new count.
    void resetGlobalGesturesToDefaults() override {
        ++resets;
        m_base->resetGlobalGesturesToDefaults();
    }
    // Observers register with the wrapped store itself, so they also hear of changes made to it
    // directly rather than through this wrapper.
    foundation::ObservationToken observeWillChange(std::function<void()> observer) override {
        return m_base->observeWillChange(std::move(observer));
    }
    foundation::ObservationToken observeDidChange(std::function<void()> observer) override {
        return m_base->observeDidChange(std::move(observer));
    }

    int resets = 0;

private:
    std::shared_ptr<GesturesStoreProtocol> m_base;
};

} // namespace sorvel::features::testing

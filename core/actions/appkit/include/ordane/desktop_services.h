#pragma once

#include "ordane/action_modifiers.h"
#include "ordane/application_launch_problem.h"
#include "ordane/window_requests.h"
#include "tavlo/window_focused_frame_error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>

namespace ordane {

// The desktop services the executor drives, one interface each. All are called on the GUI thread; operations
// that take a reply answer through it, before returning or later, exactly once; none of them blocks.

// Posts one key stroke: the modifiers go down, the key goes down and up, the modifiers come up.
class KeyEventPosting {
public:
    virtual ~KeyEventPosting() = default;
    // True when every event was made and posted. Nothing is posted unless all events can be made, and whatever
    // was pressed is released again.
    virtual bool postKeyStroke(quint16 keyCode, ActionModifiers modifiers) = 0;
    // Returns once the display has taken what was posted, so that what the program does next, on any of its
    // connections, reaches the display after the keys. A display that keeps no order between its clients needs it.
    virtual void waitUntilTaken() {}
};

// Opening URLs, folders and applications, and the frontmost application.
class WorkspaceOpening {
public:
    virtual ~WorkspaceOpening() = default;
    // Hands the URL to the desktop's opener. False when it could not be handed over.
    virtual void open(const QUrl &url, std::function<void(bool)> reply) = 0;
    // The desktop entry (as a file URL) of an application id.
    virtual std::optional<QUrl> applicationURL(const QString &bundleIdentifier) = 0;
    virtual QList<QUrl> applicationURLs(const QString &bundleIdentifier) = 0;
    // Starts the application at the URL (a desktop entry or an executable). The reply carries why it failed, or
    // nothing on success.
    virtual void openApplication(const QUrl &url, bool activates,
                                 std::function<void(std::optional<ApplicationLaunchFailure> failure)> reply) = 0;
    // False when there is no frontmost application or it did not hide.
    virtual bool hideFrontmostApplication() = 0;
    // False when there is no frontmost application or it could not be asked to quit.
    virtual bool terminateFrontmostApplication() = 0;
};

struct AppleScriptFailure {
    QString message;
    std::optional<std::int64_t> errorNumber;
    // The desktop has no method for the function the script asks for.
    bool unavailable = false;

    friend bool operator==(const AppleScriptFailure &, const AppleScriptFailure &) = default;
};

// Runs the script texts the planner emits. Here that is the desktop bridge: it knows the texts of the desktop
// functions it can carry out and reports every other text, and every function the desktop lacks a method for, as
// unavailable.
class AppleScriptExecuting {
public:
    virtual ~AppleScriptExecuting() = default;
    virtual void execute(const QString &source, std::function<void(std::optional<AppleScriptFailure>)> reply) = 0;
};

// Makes sure whatever runs the scripts is up before a script that needs it. Never fails.
class SystemEventsLaunching {
public:
    virtual ~SystemEventsLaunching() = default;
    virtual void ensureRunning(std::function<void()> reply) = 0;
};

struct CommandFailure {
    QString path;
    // Absent when the process did not start or was ended for taking too long.
    std::optional<std::int32_t> status;
    QString message;
    // The process had not ended when its time was up and was killed.
    bool timedOut = false;

    friend bool operator==(const CommandFailure &, const CommandFailure &) = default;
};

// Runs a program with an argument list (never a shell) and reports how it ended. A program that takes too long
// is ended and reported as timed out.
class CommandRunning {
public:
    virtual ~CommandRunning() = default;
    virtual void run(const QString &path, const QStringList &arguments,
                     std::function<void(std::optional<CommandFailure>)> reply) = 0;
};

// Captures the screen as the capture program does: "-x" the whole screen, "-i" an area the user selects,
// "-i -W" a window; the picture goes into the user's pictures folder. Reports like a command.
class ScreenCapturing {
public:
    virtual ~ScreenCapturing() = default;
    // The name of the capture program, as failures report it.
    virtual QString programPath() const = 0;
    virtual void capture(const QStringList &arguments, std::function<void(std::optional<CommandFailure>)> reply) = 0;
};

class ScreenCaptureAccessChecking {
public:
    virtual ~ScreenCaptureAccessChecking() = default;
    virtual bool hasScreenCaptureAccess() = 0;
};

// The program's own drawing above every window for a moment (the stroke of the gesture being run), which a capture
// must never show.
class ScreenOverlayClearing {
public:
    virtual ~ScreenOverlayClearing() = default;
    // Takes whatever of it is still shown off the screen and answers once the display has done so (it drew through a
    // connection of its own: a round trip there), with whether anything was shown.
    virtual void clearForCapture(std::function<void(bool anythingShown)> reply) = 0;
};

// Tells when the screen has stopped changing: the windows that an action changed have drawn themselves anew.
class ScreenSettling {
public:
    virtual ~ScreenSettling() = default;
    // Starts noting the screen's changes, before something is done that changes it: a change drawn before the wait
    // begins counts for it. What was on the screen before is no change.
    virtual void noteChanges() = 0;
    // Stops noting changes that no wait will ask about. Nothing while a wait runs.
    virtual void forgetChanges() = 0;
    // Answers once `changes` changes noted (from noteChanges() on, else from this call) have each been drawn and
    // the screen has been still for a frame after them; with none, once it has been still for a frame. A change
    // counts once however many frames it takes to draw. Answers at a bound of about half a second at the latest;
    // never fails. Noting stops with the answer.
    virtual void whenStill(int changes, std::function<void()> reply) = 0;
};

// Places or moves the focused window, and answers once the window manager has dealt with the request: nothing when
// the window took its new frame, else the placer's error (WindowFocusedFrameError of TavloAppKit), including a
// window manager that kept the window where it was. Answers exactly once, before returning or later; the answer
// may come after the placer itself is gone.
class WindowFocusedPlacing {
public:
    using Answer = std::function<void(std::optional<tavlo::WindowFocusedFrameError>)>;
    virtual ~WindowFocusedPlacing() = default;
    virtual void place(const WindowPlacementRequest &request, Answer answer) = 0;
    virtual void move(const WindowMoveRequest &request, Answer answer) = 0;
};

} // namespace ordane

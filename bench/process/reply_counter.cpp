#include "reply_counter.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

// Xlib's internals, for the request made by hand below; they define min and max as macros, so they come last.
#include <X11/Xlibint.h>
#include <X11/extensions/XResproto.h>
#include <X11/extensions/record.h>
#undef min
#undef max

namespace floorgesture {

namespace {

// The process that opened the connection whose resources start at `idBase`, through the X-Resource extension's
// client-id query (made by hand: its library is not among the build's dependencies); -1 when the server cannot say.
// Xlib's request macros name the connection dpy.
long clientPid(Display *dpy, int opcode, XID idBase) {
    LockDisplay(dpy);
    xXResQueryClientIdsReq *request;
    GetReq(XResQueryClientIds, request);
    request->reqType = static_cast<CARD8>(opcode);
    request->XResReqType = X_XResQueryClientIds;
    request->numSpecs = 1;
    request->length += sz_xXResClientIdSpec / 4;
    // Data32 takes longs and sends each as 32 bits.
    long spec[2] = {static_cast<long>(idBase), X_XResLocalClientPIDMask};
    Data32(dpy, spec, sz_xXResClientIdSpec);
    xXResQueryClientIdsReply reply;
    long pid = -1;
    if (_XReply(dpy, reinterpret_cast<xReply *>(&reply), 0, xFalse)) {
        const unsigned long bytes = static_cast<unsigned long>(reply.length) * 4;
        auto body = std::make_unique<char[]>(bytes + 1);
        _XRead(dpy, body.get(), static_cast<long>(bytes));
        unsigned long offset = 0;
        for (CARD32 i = 0; i < reply.numIds && offset + sizeof(xXResClientIdValue) <= bytes; ++i) {
            xXResClientIdValue value;
            std::memcpy(&value, body.get() + offset, sizeof value);
            offset += sizeof value;
            if (value.spec.mask == X_XResLocalClientPIDMask && value.length == 4 && offset + 4 <= bytes) {
                CARD32 found;
                std::memcpy(&found, body.get() + offset, sizeof found);
                pid = found;
            }
            offset += value.length;
        }
    }
    UnlockDisplay(dpy);
    SyncHandle();
    return pid;
}

struct Recording {
    Display *control = nullptr;
    int resourceOpcode = 0;
    pid_t pid = 0;
    // Whether each client seen belongs to the process; forgotten when the client goes, as its id may be given again.
    std::unordered_map<XID, bool> ours;
    long replies = 0;
};

void intercepted(XPointer closure, XRecordInterceptData *data) {
    auto &recording = *reinterpret_cast<Recording *>(closure);
    if (data->category == XRecordClientDied || data->category == XRecordClientStarted) {
        recording.ours.erase(data->id_base);
    } else if (data->category == XRecordFromServer) {
        auto known = recording.ours.find(data->id_base);
        if (known == recording.ours.end()) {
            const long pid = clientPid(recording.control, recording.resourceOpcode, data->id_base);
            known = recording.ours.emplace(data->id_base, pid == recording.pid).first;
        }
        recording.replies += known->second ? 1 : 0;
    }
    XRecordFreeData(data);
}

// A client may be gone by the time it is asked about: that is no reason to stop counting.
int ignoreError(Display *, XErrorEvent *) {
    return 0;
}

} // namespace

int countReplies(Display *control, pid_t pid) {
    int major = 0;
    int minor = 0;
    int resourceOpcode = 0;
    int event = 0;
    int error = 0;
    if (!XRecordQueryVersion(control, &major, &minor)) {
        std::fprintf(stderr, "the X server has no RECORD extension\n");
        return 1;
    }
    if (!XQueryExtension(control, XRES_NAME, &resourceOpcode, &event, &error)) {
        std::fprintf(stderr, "the X server has no X-Resource extension\n");
        return 1;
    }
    XSetErrorHandler(ignoreError);
    // Recorded data comes on a connection that makes no other request.
    Display *data = XOpenDisplay(DisplayString(control));
    if (!data) {
        std::fprintf(stderr, "cannot open a second connection to the display\n");
        return 1;
    }
    XRecordRange *range = XRecordAllocRange();
    range->core_replies = {1, 127};
    range->ext_replies = {{128, 255}, {0, 65535}};
    range->client_started = True;
    range->client_died = True;
    XRecordClientSpec clients = XRecordAllClients;
    const XRecordContext context = XRecordCreateContext(control, 0, &clients, 1, &range, 1);
    XFree(range);
    XSync(control, False);
    Recording recording{control, resourceOpcode, pid, {}, 0};
    if (!context || !XRecordEnableContextAsync(data, context, intercepted, reinterpret_cast<XPointer>(&recording))) {
        std::fprintf(stderr, "the X server would not record\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XRecordProcessReplies(data);
        pollfd fds[2] = {{ConnectionNumber(data), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        poll(fds, 2, -1);
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            // What came before the line is counted with it.
            XRecordProcessReplies(data);
            char buffer[256];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                break;
            }
            std::printf("%ld\n", recording.replies);
            std::fflush(stdout);
            recording.replies = 0;
        }
    }
    XRecordDisableContext(control, context);
    XRecordFreeContext(control, context);
    XSync(control, False);
    XCloseDisplay(data);
    return 0;
}

} // namespace floorgesture

#pragma once
// A person at a real X11 display: keys and clicks made by the X server's test extension, over a
// connection of its own, so they go where a person's would (a key to the window that has the
// keyboard focus, a click to the window under the pointer), and the windows' titles as a window
// list shows them. Links xcb and xcb-xtest.
//
//   testsupport::X11User user;
//   ASSERT_TRUE(user.ready());
//   user.key(0xff0d);  // Return

#include <QPoint>
#include <QString>
#include <QStringList>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace testsupport {

class X11User {
public:
    X11User() : c_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(c_)) return;
        const xcb_setup_t* setup = xcb_get_setup(c_);
        root_ = xcb_setup_roots_iterator(setup).data->root;
        minKey_ = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        map_ = xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, minKey_, count), nullptr);
    }
    ~X11User()
    {
        std::free(map_);
        xcb_disconnect(c_);
    }
    X11User(const X11User&) = delete;
    X11User& operator=(const X11User&) = delete;

    bool ready() const { return !xcb_connection_has_error(c_) && map_; }

    // Presses and releases the key that gives `keysym` unshifted; false when no key gives it.
    bool key(xcb_keysym_t keysym)
    {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map_);
        const int perKey = map_->keysyms_per_keycode;
        const int n = xcb_get_keyboard_mapping_keysyms_length(map_) / perKey;
        for (int i = 0; i < n; ++i) {
            if (syms[i * perKey] != keysym) continue;
            const auto code = xcb_keycode_t(minKey_ + i);
            xcb_test_fake_input(c_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            xcb_test_fake_input(c_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            done();
            return true;
        }
        return false;
    }
    // Moves the pointer to `global` and clicks the left button there.
    void click(const QPoint& global)
    {
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, qint16(global.x()), qint16(global.y()), 0);
        xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        done();
    }

    // The titles of the windows on the display, as a window list shows them: each window's
    // _NET_WM_NAME (UTF-8), else its WM_NAME; windows without a title are left out.
    QStringList windowTitles()
    {
        QStringList out;
        const xcb_atom_t netName = atom("_NET_WM_NAME"), utf8 = atom("UTF8_STRING");
        std::vector<xcb_window_t> todo{root_};
        while (!todo.empty()) {
            const xcb_window_t w = todo.back();
            todo.pop_back();
            if (auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr)) {
                const xcb_window_t* children = xcb_query_tree_children(tree);
                todo.insert(todo.end(), children, children + xcb_query_tree_children_length(tree));
                std::free(tree);
            }
            QString title = property(w, netName, utf8, true);
            if (title.isEmpty()) title = property(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, false);
            if (!title.isEmpty()) out << title;
        }
        return out;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        auto* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
        std::free(r);
        return a;
    }
    // A text property of `w` of type `type` (UTF-8 or Latin-1); "" when it has none.
    QString property(xcb_window_t w, xcb_atom_t name, xcb_atom_t type, bool utf8)
    {
        if (name == XCB_ATOM_NONE || type == XCB_ATOM_NONE) return {};
        auto* r = xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, name, type, 0, 1024), nullptr);
        if (!r) return {};
        const auto* data = static_cast<const char*>(xcb_get_property_value(r));
        const int size = xcb_get_property_value_length(r);
        const QString text = utf8 ? QString::fromUtf8(data, size) : QString::fromLatin1(data, size);
        std::free(r);
        return text;
    }

    // Returns once the server has done what was asked: the events are then on their way.
    void done() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_NONE;
    xcb_keycode_t minKey_ = 0;
    xcb_get_keyboard_mapping_reply_t* map_ = nullptr;
};

}  // namespace testsupport

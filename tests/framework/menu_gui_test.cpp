// Menus: the Qt menu bar a window builds from a menu tree, the standard Edit commands on a focused text field through
// the system clipboard, their enabling, and a menu handler of the window's own. The tree is the test's own, shaped
// as a program's Edit menu is.
#include "framework/internal/native.h"
#include "framework/menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <tuple>

#include "framework/controls.h"
#include "framework/property_list.h"
#include "framework/window.h"
#include "tests/support/gui_test_support.h"

using testing_support::WaitFor;
using testing_support::WidgetOf;

namespace {

// Counts calls to EditWnd::Greet_Action. It is global, so the handler test resets it to 0 before
// acting.
int greetings = 0;

// Every item gets AutoEnable, leaving it to the framework to enable or disable it. A null
// commandKey skips CommandKey, as the separators do. The empty string given to Delete and to the
// Edit title still calls it, and the expected shortcut list shows no shortcut for either.
Ref<MenuItem> Item(const char* name, const char* text, const char* commandKey) {
  Ref<MenuItem> item = RuntimeNewObject<MenuItem>();
  item->Constructor();
  item->Name(name);
  item->Text(text);
  item->AutoEnable(true);
  item->Visible(true);
  if (commandKey) item->CommandKey(commandKey);
  return item;
}

// An Edit menu of the standard commands, with separators and an item without a shortcut.
Ref<MenuBar> EditBar() {
  // The lambda runs once, so every window gets the same MenuBar object. The first test compares
  // window->MenuBar() against it by identity.
  static Ref<MenuBar> bar = [] {
    Ref<MenuBar> built = RuntimeNewObject<MenuBar>();
    Ref<MenuItem> edit = Item("EditMenu", "&Edit", "");
    // Each name becomes the object name of its QAction, which Action() looks up. The first test
    // expects a text of "-" to come out as a separator.
    for (const auto& [name, text, key] : {std::tuple{"EditUndo", "&Undo", "Ctrl+Z"},
                                          {"Separator1", "-", nullptr},
                                          {"EditCut", "Cu&t", "Ctrl+X"},
                                          {"EditCopy", "&Copy", "Ctrl+C"},
                                          {"EditPaste", "&Paste", "Ctrl+V"},
                                          {"EditClear", "&Delete", ""},
                                          {"Separator0", "-", nullptr},
                                          {"EditSelectAll", "Select &All", "Ctrl+A"}}) {
      edit->AddMenu(Item(name, text, key));
    }
    built->AddMenu(edit);
    return built;
  }();
  return bar;
}

// A window with one text field and the Edit menu bar, and a handler for an item of its own.
class EditWnd : public Window {
 public:
  static const ClassInfo& ClassRecord() {
    // Greet's handler is registered through kAddMenuHandlers. That registration is what lets the
    // Greet item enable itself, while Unhandled, which has none, stays disabled.
    static const ClassInfo record{.fullName = "EditWnd.EditWnd",
                                  .base = &Window::ClassRecord(),
                                  .factory = [] { return std::make_shared<EditWnd>(); },
                                  .events = {{Window::kLayout, MakeEventEntry(&EditWnd::Layout)},
                                             {Window::kCreateControls, MakeEventEntry(&EditWnd::CreateControls)},
                                             {Window::kAddMenuHandlers, MakeEventEntry(&EditWnd::AddMenuHandlers)}}};
    return RuntimeRegisterClass(record);
  }
  const ClassInfo& GetClass() const override { return ClassRecord(); }

  void Layout() {
    MenuBar(EditBar());
    RuntimeMassPropertySetter(shared_from_this(),
                              PropertyList{{"Width", Integer(300)}, {"Height", Integer(200)}}.Bytes());
  }
  void CreateControls() {
    Ref<Object> field = New_(TextArea::ClassRecord());
    // The field is registered under "Field", the name Field() looks it up by. The keyboard tests
    // cast its native widget to QPlainTextEdit.
    AddControl_("Field", field);
    RuntimeMassPropertySetter(
        field, PropertyList{{"Width", Integer(280)}, {"Height", Integer(100)}, {"Multiline", Boolean(true)}}.Bytes());
  }
  void AddMenuHandlers(const Ref<Window>&) {
    // Greet_Action takes no arguments, hence the empty parameter list in the signature text. It
    // also passes 0 where the one-parameter handlers pass 1.
    AddMenuHandler_("Greet",
                    RuntimeCreateDelegate(&EditWnd::Greet_Action, RuntimeCheckCast<EditWnd>(shared_from_this()),
                                          "(  ) as Boolean", 0));
  }
  bool Greet_Action() {
    ++greetings;
    return true;
  }
  Ref<TextArea> Field() const { return RuntimeCheckCast<TextArea>(ControlByName_("Field")); }
};

class MenuTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Every window is closed so none carries over to the next test. The test then fails if the
    // recorder caught any message, which is how a failing handler surfaces.
    testing_support::CloseAllWindows();
    EXPECT_TRUE(recorder_.Messages().empty()) << "a handler failed: " << recorder_.Messages().front();
  }

  // Edit commands act on the focused field, so focus is set only once the window is active.
  Ref<EditWnd> BuildFocused() {
    Ref<EditWnd> window = RuntimeNewObject<EditWnd>();
    window->Constructor();
    EXPECT_TRUE(QTest::qWaitForWindowActive(WidgetOf(window)));
    window->Field()->SetFocus();
    return window;
  }
  static QAction* Action(const Ref<Window>& window, const char* name) {
    // findChild searches recursively, so an item inside the Edit submenu is found from the bar. A
    // name with no item yields null.
    return WidgetOf(window)->findChild<QMenuBar*>()->findChild<QAction*>(name);
  }
  // ASSERT inside a helper returns only from the helper. A missing or disabled item fails the
  // test, but the caller goes on.
  static void Choose(const Ref<Window>& window, const char* name) {
    QAction* action = Action(window, name);
    ASSERT_TRUE(action) << name;
    ASSERT_TRUE(action->isEnabled()) << name << " is disabled";
    action->trigger();
  }

  testing_support::MessageRecorder recorder_;
};

TEST_F(MenuTest, QtMenuBarCarriesCaptionsSeparatorsAndShortcuts) {
  Ref<EditWnd> window = BuildFocused();
  QMenuBar* bar = WidgetOf(window)->findChild<QMenuBar*>();
  ASSERT_TRUE(bar);
  ASSERT_EQ(bar->actions().size(), 1);
  QMenu* edit = bar->actions()[0]->menu();
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->title(), "&Edit");
  QStringList captions, shortcuts;
  for (QAction* action : edit->actions()) {
    captions << (action->isSeparator() ? "-" : action->text());
    // PortableText spells the modifier as Ctrl on every platform. A separator reports an empty
    // shortcut, which gives the two "" entries at the separator positions.
    shortcuts << action->shortcut().toString(QKeySequence::PortableText);
  }
  EXPECT_EQ(captions, (QStringList{"&Undo", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "-", "Select &All"}));
  EXPECT_EQ(shortcuts, (QStringList{"Ctrl+Z", "", "Ctrl+X", "Ctrl+C", "Ctrl+V", "", "", "Ctrl+A"}));
  EXPECT_EQ(window->MenuBar(), EditBar());
}

TEST_F(MenuTest, EditCommandsActOnTheFocusedFieldThroughTheClipboard) {
  struct Row {
    const char* name;
    const char* text;
    const char* clipboard;
    std::vector<const char*> commands;
    const char* expectedText;
    const char* expectedClipboard;
  };
  // All rows share one window and run in order, each resetting the text and clipboard first. The
  // first row shows copy turning the field's \r\n into \n on the clipboard. The Delete row shows
  // the clipboard left as it was.
  const Row rows[] = {
      {"select all then copy", "0.01\r\n0.04", "old", {"EditSelectAll", "EditCopy"}, "0.01\r\n0.04", "0.01\n0.04"},
      {"paste inserts", "", "0.02", {"EditPaste"}, "0.02", "0.02"},
      {"cut moves the selection", "abc", "old", {"EditSelectAll", "EditCut"}, "", "abc"},
      {"delete removes the selection only", "abc", "keep", {"EditSelectAll", "EditClear"}, "", "keep"},
      {"undo brings a deletion back", "abc", "keep", {"EditSelectAll", "EditClear", "EditUndo"}, "abc", "keep"},
  };
  Ref<EditWnd> window = BuildFocused();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    window->Field()->Text(row.text);
    QGuiApplication::clipboard()->setText(row.clipboard);
    for (const char* command : row.commands) Choose(window, command);
    EXPECT_EQ(window->Field()->Text(), row.expectedText);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), row.expectedClipboard);
  }
}

TEST_F(MenuTest, EditItemsEnableThemselvesFromTheFieldsState) {
  Ref<EditWnd> window = BuildFocused();
  auto enabled = [&](const char* name) { return Action(window, name)->isEnabled(); };
  window->Field()->Text("abc");
  QGuiApplication::clipboard()->clear();
  // The field has text but no selection and the clipboard is empty, so only Select All is enabled
  // among these four.
  EXPECT_FALSE(enabled("EditCopy"));
  EXPECT_FALSE(enabled("EditClear"));
  EXPECT_FALSE(enabled("EditPaste"));
  EXPECT_TRUE(enabled("EditSelectAll"));
  Choose(window, "EditSelectAll");
  EXPECT_TRUE(enabled("EditCopy"));
  EXPECT_TRUE(enabled("EditCut"));
  // Copy fills the clipboard, which is what enables Paste.
  Choose(window, "EditCopy");
  EXPECT_TRUE(enabled("EditPaste"));

  // The focus is dropped and set again after ReadOnly changes, before anything is selected. Copy
  // still enables on the read-only field, while Cut and Paste, which would change its text, stay
  // disabled.
  window->Field()->SetProperty("ReadOnly", true);
  QApplication::focusWidget()->clearFocus();
  window->Field()->SetFocus();
  Choose(window, "EditSelectAll");
  EXPECT_TRUE(enabled("EditCopy"));
  EXPECT_FALSE(enabled("EditCut"));
  EXPECT_FALSE(enabled("EditPaste"));
}

// A shortcut reaches the menu through Qt's shortcut map, without the menu being opened.
TEST_F(MenuTest, OtherItemsCallTheWindowsMenuHandler) {
  // A File menu built by hand replaces the Edit bar after the window exists. Both items use
  // AutoEnable, so only the presence of a window handler separates Greet from Unhandled.
  Ref<MenuBar> bar = RuntimeNewObject<MenuBar>();
  Ref<MenuItem> greet = RuntimeNewObject<MenuItem>();
  greet->Name("Greet");
  greet->Text("&Greet");
  greet->AutoEnable(true);
  greet->CommandKey("Ctrl+G");
  Ref<MenuItem> other = RuntimeNewObject<MenuItem>();
  other->Name("Unhandled");
  other->Text("&Nothing");
  other->AutoEnable(true);
  Ref<MenuItem> menu = RuntimeNewObject<MenuItem>();
  menu->Name("FileMenu");
  menu->Text("&File");
  menu->AddMenu(greet);
  menu->AddMenu(other);
  bar->AddMenu(menu);

  Ref<EditWnd> window = BuildFocused();
  window->MenuBar(bar);
  EXPECT_TRUE(Action(window, "Greet")->isEnabled());
  EXPECT_FALSE(Action(window, "Unhandled")->isEnabled());
  greetings = 0;
  // The click goes to the top widget while no menu is open. greetings reaches 1 only if the
  // shortcut is routed to Greet's action.
  QTest::keyClick(WidgetOf(window), Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(greetings, 1);
  // Triggering the action directly calls the same handler a second time.
  Choose(window, "Greet");
  EXPECT_EQ(greetings, 2);
}

// The Edit menu as a keyboard user meets it: Alt+E opens it on the field that has the focus, with the same items
// enabled as when it is opened by mouse, and an item's access key, or the arrows and Return, choose an item.
TEST_F(MenuTest, EditMenuWorksFromTheKeyboardOnTheFieldThatHadTheFocus) {
  struct Row {
    const char* name;
    int selectFrom;                          // the selection, from here to the end of "0.01"; -1 none
    std::vector<std::vector<Qt::Key>> uses;  // each: Alt+E, then these keys to the open menu
    const char* expectedText;
    const char* expectedClipboard;
  };
  // Every row starts from "0.01" with "clip" on the clipboard. A selectFrom of 2 selects "01", so
  // Cut leaves "0." and puts "01" on the clipboard. A selectFrom of 1 selects ".01", so Delete
  // leaves "0" and the clipboard keeps "clip".
  const Row rows[] = {
      {"access key t cuts the selection", 2, {{Qt::Key_T}}, "0.", "01"},
      {"access key a selects all, then c copies", -1, {{Qt::Key_A}, {Qt::Key_C}}, "0.01", "0.01"},
      {"access key p pastes", -1, {{Qt::Key_P}}, "0.01clip", "clip"},
      {"access key d deletes the selection", 1, {{Qt::Key_D}}, "0", "clip"},
      {"Up from the first item wraps to Select All, Return chooses it, then c copies",
       -1,
       {{Qt::Key_Up, Qt::Key_Return}, {Qt::Key_C}},
       "0.01",
       "0.01"},
  };
  Ref<EditWnd> window = BuildFocused();
  QWidget* top = WidgetOf(window);
  auto* field = static_cast<QPlainTextEdit*>(internal::Native::Widget(*window->Field()));
  QMenuBar* bar = top->findChild<QMenuBar*>();
  QMenu* edit = bar->actions()[0]->menu();
  const auto states = [&] {
    std::vector<bool> enabled;
    for (QAction* action : edit->actions()) {
      if (!action->isSeparator()) enabled.push_back(action->isEnabled());
    }
    return enabled;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    window->Field()->Text("0.01");
    QGuiApplication::clipboard()->setText("clip");
    // A selectFrom of -1 puts the caret at the end (start 4, length 0) with nothing selected.
    // Otherwise the selection runs from selectFrom to position 4.
    window->Field()->SelectionStart(row.selectFrom < 0 ? 4 : row.selectFrom);
    window->Field()->SelectionLength(row.selectFrom < 0 ? 0 : 4 - row.selectFrom);

    // The menu is first opened by mouse to record which items are enabled, then closed with
    // Escape. Focus must be back on the field before any key is tried.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[0]).center());
    ASSERT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() == edit; }));
    const std::vector<bool> byMouse = states();
    // states() skips separators, so index 5 is Select All: Undo, Cut, Copy, Paste, Delete, Select
    // All.
    EXPECT_EQ(byMouse[5], true) << "Select All";
    QTest::keyClick(edit, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return !QApplication::activePopupWidget() && field->hasFocus(); }));

    for (const std::vector<Qt::Key>& keys : row.uses) {
      QTest::keyClick(top, Qt::Key_E, Qt::AltModifier);
      ASSERT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() == edit; }));
      // Only the first opening is compared. Later uses follow a command that has changed the
      // selection or the clipboard, and with it the enabled items.
      if (&keys == &row.uses.front()) {
        EXPECT_EQ(states(), byMouse);
      }
      // Keys go to whatever popup is active at that moment. Each use then waits until the popup is
      // gone and the field has focus again, so the next Alt+E starts from the same state.
      for (Qt::Key key : keys) QTest::keyClick(QApplication::activePopupWidget(), key);
      ASSERT_TRUE(WaitFor([&] { return !QApplication::activePopupWidget() && field->hasFocus(); }));
    }
    EXPECT_EQ(window->Field()->Text(), row.expectedText);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), row.expectedClipboard);
  }
}

// Escape closes the menu opened from the keyboard and gives the focus back to the field, which takes keys again.
TEST_F(MenuTest, EscapeFromTheEditMenuGivesTheFocusBackToTheField) {
  Ref<EditWnd> window = BuildFocused();
  QWidget* top = WidgetOf(window);
  auto* field = static_cast<QPlainTextEdit*>(internal::Native::Widget(*window->Field()));
  // The field is emptied first, so typing into the focus widget must yield exactly "0.5". That
  // shows the field takes keys, not merely that it reports focus.
  window->Field()->Text("");
  QTest::keyClick(top, Qt::Key_E, Qt::AltModifier);
  ASSERT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() != nullptr; }));
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  EXPECT_TRUE(WaitFor([&] { return !QApplication::activePopupWidget() && QApplication::focusWidget() == field; }));
  QTest::keyClicks(QApplication::focusWidget(), "0.5");
  EXPECT_EQ(window->Field()->Text(), "0.5");
}

}  // namespace

// Releasing Qt objects at hostile moments: a window closed by a timer while its own handler's message box runs a
// nested event loop, or while Qt's own drag loop runs inside its field, a closed window's timers, and the last
// reference to a running timer or a window dropped on another thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDrag>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <string>
#include <thread>
#include <vector>

#include "framework/controls.h"
#include "framework/internal/native.h"
#include "framework/property_list.h"
#include "framework/runtime.h"
#include "framework/services.h"
#include "framework/window.h"
#include "tests/support/gui_test_support.h"

using testing_support::WaitFor;
using testing_support::WidgetOf;

namespace {

enum class Doing { kMessage, kFail };

// The event whose handler acts, what it does, and what came of it.
struct BoxScript {
  std::string event;  // "Activate", "Deactivate", "KeyDown", "Go Action"
  Doing doing = Doing::kMessage;
  bool armed = false;
  bool acted = false;
  bool closedByTimer = false;
  std::vector<std::string> boxes;
};
BoxScript box;

// The shape of the windows here: a small shown window whose controls are added one by one, each with its list and,
// where given, its handler.
class FixtureWnd : public Window {
 public:
  void Layout() {
    RuntimeMassPropertySetter(
        shared_from_this(),
        PropertyList{{"Width", Integer(240)}, {"Height", Integer(120)}, {"Visible", Boolean(true)}}.Bytes());
  }

 protected:
  void Add(const std::string& name, const ClassInfo& cls, std::initializer_list<PropertyEntry> entries, int event = -1,
           const Ref<Delegate>& handler = nullptr) {
    Ref<Object> control = New_(cls);
    AddControl_(name, control);
    RuntimeMassPropertySetter(control, PropertyList(entries).Bytes());
    if (handler) RuntimeAddEventHandler(control, event, handler);
  }
};

// A window whose acting handler starts its timer and then shows a message box (or fails, so that the default
// handling shows one); the timer closes the window while that box is still up.
class BoxWnd : public FixtureWnd {
 public:
  static const ClassInfo& ClassRecord();
  const ClassInfo& GetClass() const override { return ClassRecord(); }

  void CreateControls() {
    Ref<BoxWnd> self = std::static_pointer_cast<BoxWnd>(shared_from_this());
    Add("Go", PushButton::ClassRecord(),
        {{"Left", Integer(10)}, {"Top", Integer(10)}, {"Width", Integer(60)}, {"Height", Integer(30)}},
        PushButton::kAction, RuntimeCreateDelegate(&BoxWnd::Go_Action, self, "( PushButton )", 1));
    Add("Tick", Timer::ClassRecord(), {{"Period", Integer(1)}, {"RunMode", Enumeration(0)}}, Timer::kAction,
        RuntimeCreateDelegate(&BoxWnd::Tick_Action, self, "( Timer )", 1));
  }
  void Go_Action(const Ref<PushButton>&) { Act("Go Action"); }
  void Tick_Action(const Ref<Timer>&) {
    box.closedByTimer = true;
    Close();
  }
  void Event_Activate() { Act("Activate"); }
  void Event_Deactivate() { Act("Deactivate"); }
  bool Event_KeyDown(const std::string&) {
    Act("KeyDown");
    return false;
  }

 private:
  void Act(const std::string& event) {
    if (!box.armed || event != box.event || box.acted) return;
    box.acted = true;
    ControlByName_("Tick")->SetProperty("RunMode", int64_t{1});
    if (box.doing == Doing::kFail) throw OutOfBoundsException("injected in " + event);
    MsgBox("box of " + event);
  }
};

const ClassInfo& BoxWnd::ClassRecord() {
  static const ClassInfo record{.fullName = "BoxWnd.BoxWnd",
                                .base = &Window::ClassRecord(),
                                .factory = [] { return std::make_shared<BoxWnd>(); },
                                .events = {
                                    {Window::kActivate, MakeEventEntry(&BoxWnd::Event_Activate)},
                                    {Window::kCreateControls, MakeEventEntry(&BoxWnd::CreateControls)},
                                    {Window::kDeactivate, MakeEventEntry(&BoxWnd::Event_Deactivate)},
                                    {Window::kKeyDown, MakeEventEntry(&BoxWnd::Event_KeyDown)},
                                    {Window::kLayout, MakeEventEntry(&BoxWnd::Layout)},
                                }};
  return RuntimeRegisterClass(record);
}

void SendToWindow(QWidget* widget, QEvent::Type type) {
  QEvent event(type);
  QApplication::sendEvent(widget, &event);
}

// A message box as the real one behaves for what matters here: a nested event loop that runs until the box is
// dismissed, here once the timer has closed the window and the loop has handled what was posted until then (or
// a guard gives up).
void PresentInNestedLoop(const std::string& text) {
  box.boxes.push_back(text);
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (!box.closedByTimer) return;
    poll.stop();
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  poll.start(1);
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
}

class NestedLoop : public ::testing::Test {
 protected:
  void SetUp() override { SetMessagePresenterForTesting(&PresentInNestedLoop); }
  void TearDown() override {
    testing_support::CloseAllWindows();
    SetMessagePresenterForTesting({});
    RuntimeResetForTesting();
    box = BoxScript{};
  }
};

// Qt runs a deferred delete posted inside a nested loop as soon as that loop gets control back, so the window's
// widget would go while the handler that showed the box (and Qt's code around it) is still on the stack:
// AddressSanitizer reports the use after free.
TEST_F(NestedLoop, ATimerMayCloseTheWindowWhileItsHandlersMessageBoxIsUp) {
  using Cause = void (*)(const Ref<Window>&);
  const std::pair<const char*, Cause> events[] = {
      {"Activate", [](const Ref<Window>& w) { SendToWindow(WidgetOf(w), QEvent::WindowActivate); }},
      {"Deactivate", [](const Ref<Window>& w) { SendToWindow(WidgetOf(w), QEvent::WindowDeactivate); }},
      {"KeyDown", [](const Ref<Window>& w) { QTest::keyClick(WidgetOf(w), Qt::Key_B); }},
      {"Go Action",
       [](const Ref<Window>& w) {
         QTest::mouseClick(WidgetOf(std::static_pointer_cast<Control>(w->ControlByName_("Go"))), Qt::LeftButton);
       }},
  };
  const std::pair<Doing, const char*> doings[] = {{Doing::kMessage, "shows a message box"}, {Doing::kFail, "fails"}};
  for (const auto& [event, cause] : events) {
    for (const auto& [doing, what] : doings) {
      SCOPED_TRACE(std::string(event) + " handler " + what);
      box = BoxScript{};
      box.event = event;
      box.doing = doing;
      std::weak_ptr<Window> window;
      QPointer<QWidget> top;
      {
        Ref<BoxWnd> built = RuntimeNewObject<BoxWnd>();
        built->Constructor();
        ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf(built)));
        window = built;
        top = WidgetOf(built);
        box.armed = true;
        cause(built);
      }
      EXPECT_TRUE(box.acted);
      EXPECT_TRUE(box.closedByTimer);
      ASSERT_EQ(box.boxes.size(), 1u);
      EXPECT_NE(box.boxes[0].find(doing == Doing::kFail ? "OutOfBoundsException" : "box of"), std::string::npos)
          << box.boxes[0];
      EXPECT_TRUE(WaitFor([&] { return top.isNull() && window.expired(); }));
      EXPECT_TRUE(RuntimeLiveWindows().empty());
      RuntimeResetForTesting();
    }
  }
}

// A window with a field holding a text and a timer that closes the window when it fires.
class DragWnd : public FixtureWnd {
 public:
  static const ClassInfo& ClassRecord();
  const ClassInfo& GetClass() const override { return ClassRecord(); }

  void CreateControls() {
    Add("Field", TextArea::ClassRecord(),
        {{"Left", Integer(10)}, {"Top", Integer(10)}, {"Width", Integer(220)}, {"Height", Integer(40)}});
    Add("Closer", Timer::ClassRecord(), {{"Period", Integer(1)}, {"RunMode", Enumeration(0)}}, Timer::kAction,
        RuntimeCreateDelegate(&DragWnd::Closer_Action, std::static_pointer_cast<DragWnd>(shared_from_this()),
                              "( Timer )", 1));
  }
  void Closer_Action(const Ref<Timer>&) {
    closedByTimer = true;
    Close();
  }
  bool closedByTimer = false;
};

const ClassInfo& DragWnd::ClassRecord() {
  static const ClassInfo record{.fullName = "DragWnd.DragWnd",
                                .base = &Window::ClassRecord(),
                                .factory = [] { return std::make_shared<DragWnd>(); },
                                .events = {
                                    {Window::kCreateControls, MakeEventEntry(&DragWnd::CreateControls)},
                                    {Window::kLayout, MakeEventEntry(&DragWnd::Layout)},
                                }};
  return RuntimeRegisterClass(record);
}

// Dragging selected text out of a field runs Qt's drag loop inside the field's mouseMoveEvent, a nested event loop
// that no handler of ours started. A timer closing the window meanwhile must leave its widgets alone until that loop
// has returned and Qt has left the field's code (else AddressSanitizer reports the use after free); they go once
// the outermost event loop gets back, whether the framework's main loop runs or the test processes events itself.
// The offscreen platform ends every drag at once; CTest runs this test again on the minimal platform, whose drag
// runs Qt's simple drag loop.
TEST(QtsOwnLoop, ATimerMayCloseTheWindowWhileTextIsDraggedOutOfItsField) {
  if (QGuiApplication::platformName() == QStringLiteral("offscreen")) GTEST_SKIP() << "no drag loop offscreen";
  const std::pair<const char*, bool> rows[] = {{"events processed by the test", false},
                                               {"inside the framework's main loop", true}};
  for (const auto& [name, inMainLoop] : rows) {
    SCOPED_TRACE(name);
    Ref<DragWnd> window = RuntimeNewObject<DragWnd>();
    window->Constructor();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(window)));
    auto field = std::static_pointer_cast<TextArea>(window->ControlByName_("Field"));
    field->Text("text dragged out of its field");
    auto* edit = static_cast<QPlainTextEdit*>(WidgetOf(std::static_pointer_cast<Control>(field)));
    edit->selectAll();
    QTextCursor inside = edit->textCursor();
    inside.setPosition(3);
    QWidget* viewport = edit->viewport();
    const QPoint press = edit->cursorRect(inside).center();
    const QPoint away = press + QPoint(QApplication::startDragDistance() * 4, 0);
    const QPointer<QWidget> fieldWidget(edit);
    const QPointer<QWidget> top(WidgetOf(window));

    // Inside the drag loop: once the window has closed and the loop has handled what was posted meanwhile, note
    // whether the field is still there and drop the text beside it.
    bool fieldInDrag = false;
    int ticksAfterClose = 0;
    QTimer inDrag;
    QObject::connect(&inDrag, &QTimer::timeout, [&] {
      if (!window->closedByTimer || ++ticksAfterClose < 5) return;
      inDrag.stop();
      fieldInDrag = !fieldWidget.isNull();
      if (fieldWidget) {
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, away);
      } else {
        QDrag::cancel();
      }
    });
    bool widgetsAfterDrag = false;
    const auto drag = [&] {
      QTest::mousePress(viewport, Qt::LeftButton, {}, press);
      window->ControlByName_("Closer")->SetProperty("RunMode", int64_t{1});
      inDrag.start(1);
      QTest::mouseMove(viewport, away);
      widgetsAfterDrag = !top.isNull();
    };
    if (inMainLoop) {
      // The main loop goes on after the drag until the widgets are gone (or a guard gives up).
      bool deletedInMainLoop = false;
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!top.isNull()) return;
        deletedInMainLoop = true;
        Quit(0);
      });
      QTimer guard;
      guard.setSingleShot(true);
      QObject::connect(&guard, &QTimer::timeout, [] { Quit(0); });
      QTimer::singleShot(0, [&] {
        drag();
        poll.start(1);
        guard.start(10000);
      });
      RuntimeRun_();
      RuntimeResetForTesting();
      EXPECT_TRUE(deletedInMainLoop) << "kept until the main loop ended";
    } else {
      drag();
    }
    ASSERT_TRUE(window->closedByTimer) << "no drag loop ran";
    EXPECT_TRUE(fieldInDrag) << "the field was deleted inside the drag loop";
    EXPECT_TRUE(widgetsAfterDrag) << "deleted before the event loop got back";
    EXPECT_FALSE(window->IsLive());
    std::weak_ptr<Window> released = window;
    window.reset();
    field.reset();
    EXPECT_TRUE(WaitFor([&] { return top.isNull() && released.expired(); }));
  }
}

// A window whose repeating timer counts its ticks, and closes the window at a given tick.
class TickWnd : public FixtureWnd {
 public:
  static const ClassInfo& ClassRecord();
  const ClassInfo& GetClass() const override { return ClassRecord(); }

  void CreateControls() {
    Add("Tick", Timer::ClassRecord(), {{"Period", Integer(1)}, {"RunMode", Enumeration(2)}}, Timer::kAction,
        RuntimeCreateDelegate(&TickWnd::Tick_Action, std::static_pointer_cast<TickWnd>(shared_from_this()), "( Timer )",
                              1));
  }
  void Tick_Action(const Ref<Timer>&) {
    if (++ticks == closeAtTick) Close();
  }
  int ticks = 0;
  int closeAtTick = 0;
};

const ClassInfo& TickWnd::ClassRecord() {
  static const ClassInfo record{.fullName = "TickWnd.TickWnd",
                                .base = &Window::ClassRecord(),
                                .factory = [] { return std::make_shared<TickWnd>(); },
                                .events = {{Window::kCreateControls, MakeEventEntry(&TickWnd::CreateControls)}}};
  return RuntimeRegisterClass(record);
}

// The program may still hold a closed window and its timer; the timer stops all the same, stays stopped, and the
// closed window's handler is never called again.
TEST(ClosedWindow, ItsTimersStop) {
  const std::pair<const char*, int> rows[] = {{"closed by the program", 0}, {"closed by its timer's own handler", 3}};
  for (const auto& [name, closeAtTick] : rows) {
    SCOPED_TRACE(name);
    Ref<TickWnd> window = RuntimeNewObject<TickWnd>();
    window->closeAtTick = closeAtTick;
    window->Constructor();
    auto timer = std::static_pointer_cast<Timer>(window->ControlByName_("Tick"));
    ASSERT_TRUE(WaitFor([&] { return window->ticks >= 3; }));
    if (window->IsLive()) window->Close();
    ASSERT_FALSE(window->IsLive());
    EXPECT_FALSE(timer->IsRunning());
    const int ticks = window->ticks;
    // A timer of the test's own, with the same period, fires many times meanwhile.
    int witnessed = 0;
    QTimer witness;
    QObject::connect(&witness, &QTimer::timeout, [&] { ++witnessed; });
    witness.start(1);
    EXPECT_TRUE(WaitFor([&] { return witnessed >= 20; }));
    EXPECT_EQ(window->ticks, ticks);
    timer->SetProperty("RunMode", int64_t{2});
    EXPECT_FALSE(timer->IsRunning()) << "a closed window's timer does not start again";
    EXPECT_TRUE(WaitFor([&] { return witnessed >= 40; }));
    EXPECT_EQ(window->ticks, ticks);
  }
}

// A window's widgets are made as soon as a property is set; dropping the last reference to such a window on
// another thread hands their deletion to the GUI thread, where Qt lets them go.
TEST(ReleaseOnAnotherThread, AWindowsWidgetsAreDeletedOnTheGuiThread) {
  static std::vector<std::string> warnings;
  warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& m) { warnings.push_back(m.toStdString()); });
  Ref<Window> window = RuntimeNewObject<Window>();
  window->SetProperty("Width", int64_t{200});
  window->SetProperty("Visible", true);
  QPointer<QWidget> top = WidgetOf(window);
  ASSERT_FALSE(top.isNull());
  const QThread* destroyedOn = nullptr;
  QObject::connect(top, &QObject::destroyed, [&destroyedOn] { destroyedOn = QThread::currentThread(); });
  std::thread([held = std::move(window)]() mutable { held.reset(); }).join();
  EXPECT_TRUE(WaitFor([&] { return top.isNull(); }));
  EXPECT_EQ(destroyedOn, qApp->thread());
  qInstallMessageHandler(previous);
  EXPECT_EQ(warnings, std::vector<std::string>{});
}

}  // namespace

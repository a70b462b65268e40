/*
 * Tests how delegates are bound to control events and how class records answer which events are
 * handled. Button and ToggleButton register control events that carry a signature text and, for
 * KeyDown, a callable type. RuntimeAddEventHandler checks a delegate against these. It either
 * stores the delegate, throws TypeMismatchException, or throws OutOfBoundsException for an event
 * number the class does not register. FireKey reads the stored delegate back and calls it, so the
 * tests can see its result and what happens once its target is gone. Frame and AboutFrame fill
 * event entries by index, which RuntimeIsEventHandled_ searches by class name and event name.
 */
#include "framework/delegate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Button;
using KeyCallable = std::function<bool(const Ref<Button>&, const std::string&)>;
// A delegate created with any other text is refused for KeyDown, and the refusal message must
// quote both this text and the delegate's.
constexpr const char* kKeySignature = "( Button, String ) as Boolean";
constexpr const char* kActionSignature = "( Button )";

class Button : public Object {
 public:
  // The event numbers are the keys of controlEvents. The number 3 is not among them, which the
  // out-of-bounds case relies on.
  enum Event : int { kKeyDown = 9, kAction = 15 };
  static const ClassInfo& ClassRecord() {
    // KeyDown also names KeyCallable, so a delegate with the right text over the wrong member
    // function is refused. Action names no type, and its case expects a matching text alone to
    // bind.
    static const ClassInfo record{.fullName = "Button",
                                  .base = &Object::ClassRecord(),
                                  .controlEvents = {{kKeyDown, {"KeyDown", kKeySignature, typeid(KeyCallable)}},
                                                    {kAction, {"Action", kActionSignature}}}};
    return RuntimeRegisterClass(record);
  }
  const ClassInfo& GetClass() const override { return ClassRecord(); }
};

// Inherits its events from its base's record.
class ToggleButton : public Button {
 public:
  static const ClassInfo& ClassRecord() {
    // The record lists no events of its own, yet the test case binding KeyDown on a ToggleButton
    // expects success through Button's record.
    static const ClassInfo record{.fullName = "ToggleButton", .base = &Button::ClassRecord()};
    return RuntimeRegisterClass(record);
  }
  const ClassInfo& GetClass() const override { return ClassRecord(); }
};

class Panel : public Object {
 public:
  // Every key is appended, but only "x" is reported handled. Firing "x" then "y" returns true,
  // then false, and leaves keys as "xy".
  bool KeyDown(const Ref<Button>&, const std::string& key) {
    keys += key;
    return key == "x";
  }
  void Action(const Ref<Button>&) { ++actions; }
  std::string keys;
  int actions = 0;
};

// With no delegate bound, the && short-circuits to false, so an event without a handler counts as
// unhandled.
bool FireKey(const Ref<Button>& button, const std::string& key) {
  Ref<Delegate> bound = RuntimeEventHandler(*button, Button::kKeyDown);
  return bound && bound->Call<bool, const Ref<Button>&, const std::string&>(button, key);
}

TEST(Delegate, BindingChecksTheEventAndItsSignature) {
  auto panel = std::make_shared<Panel>();
  // Bound means the add returned normally and the event reads back as the same delegate. The other
  // two outcomes mean the add threw and stored nothing.
  enum class Outcome { Bound, TypeMismatch, OutOfBounds };
  struct {
    const char* name;
    Ref<Button> control;
    int event;
    Ref<Delegate> delegate;
    Outcome outcome;
  } const cases[] = {
      {"key handler", std::make_shared<Button>(), Button::kKeyDown,
       RuntimeCreateDelegate(&Panel::KeyDown, panel, kKeySignature, 1), Outcome::Bound},
      {"event of the base class", std::make_shared<ToggleButton>(), Button::kKeyDown,
       RuntimeCreateDelegate(&Panel::KeyDown, panel, kKeySignature, 1), Outcome::Bound},
      {"event that checks no callable type", std::make_shared<Button>(), Button::kAction,
       RuntimeCreateDelegate(&Panel::Action, panel, kActionSignature, 1), Outcome::Bound},
      {"another signature text", std::make_shared<Button>(), Button::kKeyDown,
       RuntimeCreateDelegate(&Panel::KeyDown, panel, "( TextArea, String ) as Boolean", 1), Outcome::TypeMismatch},
      {"right text over the wrong callable", std::make_shared<Button>(), Button::kKeyDown,
       RuntimeCreateDelegate(&Panel::Action, panel, kKeySignature, 1), Outcome::TypeMismatch},
      {"unknown event number", std::make_shared<Button>(), 3,
       RuntimeCreateDelegate(&Panel::KeyDown, panel, kKeySignature, 1), Outcome::OutOfBounds},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome outcome = Outcome::Bound;
    try {
      RuntimeAddEventHandler(c.control, c.event, c.delegate);
    } catch (const TypeMismatchException& e) {
      outcome = Outcome::TypeMismatch;
      // Both mismatch rows bind KeyDown, so the message is checked for the delegate's own
      // signature and for kKeySignature, the one the event declares.
      EXPECT_NE(std::string(e.what()).find(c.delegate->Signature()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(kKeySignature), std::string::npos) << e.what();
    } catch (const OutOfBoundsException&) {
      outcome = Outcome::OutOfBounds;
    }
    EXPECT_EQ(outcome, c.outcome);
    // A failed add must leave the event without this delegate, so the comparison holds exactly for
    // the Bound rows.
    EXPECT_EQ(RuntimeEventHandler(*c.control, c.event) == c.delegate, c.outcome == Outcome::Bound);
  }
}

TEST(Delegate, TrueResultMarksTheEventHandled) {
  auto panel = std::make_shared<Panel>();
  auto button = std::make_shared<Button>();
  RuntimeAddEventHandler(button, Button::kKeyDown, RuntimeCreateDelegate(&Panel::KeyDown, panel, kKeySignature, 1));
  EXPECT_TRUE(FireKey(button, "x"));
  EXPECT_FALSE(FireKey(button, "y"));
  EXPECT_EQ(panel->keys, "xy");
}

TEST(Delegate, EventBindingHoldsItsTargetWeakly) {
  auto panel = std::make_shared<Panel>();
  std::weak_ptr<Panel> watch = panel;
  auto button = std::make_shared<Button>();
  RuntimeAddEventHandler(button, Button::kKeyDown, RuntimeCreateDelegate(&Panel::KeyDown, panel, kKeySignature, 1));
  // This drops the only strong reference the test holds. The panel expiring proves the binding
  // does not own it, and firing afterwards reports the key unhandled.
  panel.reset();
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(FireKey(button, "x"));
}

class Frame : public Object {
 public:
  static const ClassInfo& ClassRecord() {
    // Entries are keyed by position in eventNames, so entry 0 is Open. Its handler returns false,
    // yet the "base asked by its own name" case expects Open handled. The answer reflects that an
    // entry is filled, not what it returns.
    static const ClassInfo record{.fullName = "Frame",
                                  .base = &Object::ClassRecord(),
                                  .eventNames = {"Open", "Close", "KeyDown", "Paint"},
                                  .events = {{0, [](Object&, EventArgs&) { return false; }}}};
    return RuntimeRegisterClass(record);
  }
  const ClassInfo& GetClass() const override { return ClassRecord(); }
};

class AboutFrame : public Frame {
 public:
  static const ClassInfo& ClassRecord() {
    static const ClassInfo record{.fullName = "AboutFrame.AboutFrame",
                                  .base = &Frame::ClassRecord(),
                                  .events = {{2, [](Object&, EventArgs&) { return true; }}}};
    return RuntimeRegisterClass(record);
  }
  const ClassInfo& GetClass() const override { return ClassRecord(); }
};

TEST(Delegate, IsEventHandledAnswersFromTheFilledEntries) {
  const Ref<Object> frame = std::make_shared<AboutFrame>();
  struct {
    const char* name;
    const char* fullName;
    const char* event;
    bool ownClassOnly;
    bool handled;
  } const cases[] = {
      {"own entry", "AboutFrame.AboutFrame", "KeyDown", true, true},
      {"base's entry, own class only", "AboutFrame.AboutFrame", "Open", true, false},
      {"base's entry, bases too", "AboutFrame.AboutFrame", "Open", false, true},
      {"base asked by its own name", "Frame", "Open", true, true},
      {"empty entry", "AboutFrame.AboutFrame", "Paint", false, false},
      {"unknown event name", "AboutFrame.AboutFrame", "Resized", false, false},
      {"unknown class", "Nowhere.Nowhere", "KeyDown", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // ownClassOnly limits the search to the named class's own entries. Without it, bases are
    // searched too, which is how Open is found through Frame. Paint has a name but no entry. An
    // unknown event or class name gives false rather than throwing.
    EXPECT_EQ(RuntimeIsEventHandled_(frame, c.fullName, c.event, c.ownClassOnly), c.handled);
  }
}

}  // namespace

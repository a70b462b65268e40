/*
 * Exercises the menu bar class: it builds one Edit menu of eight items in a fixed order, each with
 * its caption, shortcut key and flags. The tests also cover name lookup from the bar, the shared
 * instance being built once, and the nil-object failure when the items are added to a bar that
 * lacks the Edit menu.
 */
#include "app/menu_bar1.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

TEST(MenuBar1, BuildsTheEditMenuWithTheStandardCommands) {
  // A fresh object from the run-time rather than the shared Implicit one; here Constructor is what
  // builds the tree.
  Ref<MenuBar1> bar = RuntimeNewObject<MenuBar1>();
  bar->Constructor();
  ASSERT_EQ(bar->Count(), 1u);
  Ref<MenuItem> edit = bar->Child("EditMenu");
  ASSERT_NE(edit, nullptr);
  std::vector<std::string> names;
  for (size_t i = 0; i < edit->Count(); ++i) names.push_back(edit->Item(i)->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"EditUndo", "UntitledMenu1", "EditCut", "EditCopy", "EditPaste",
                                             "EditClear", "UntitledMenu0", "EditSelectAll"}));
}

TEST(MenuBar1, TreeHoldsOneEditMenuOfEightItemsAndIsBuiltOnce) {
  struct Row {
    const char* name;
    const char* text;
    const char* commandKey;
  };
  const Row rows[] = {
      {"EditUndo", "&Undo", "Ctrl+Z"},   {"UntitledMenu1", "-", ""},
      {"EditCut", "Cu&t", "Ctrl+X"},     {"EditCopy", "&Copy", "Ctrl+C"},
      {"EditPaste", "&Paste", "Ctrl+V"}, {"EditClear", "&Delete", ""},
      {"UntitledMenu0", "-", ""},        {"EditSelectAll", "Select &All", "Ctrl+A"},
  };
  Ref<MenuBar1> bar = MenuBar1::Implicit();
  ASSERT_EQ(bar->Count(), 1u);
  Ref<MenuItem> edit = bar->Child("EditMenu");
  ASSERT_EQ(edit, bar->Item(0));
  EXPECT_EQ(edit->Text(), "&Edit");
  EXPECT_EQ(edit->CommandKey(), "");
  ASSERT_EQ(edit->Count(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    Ref<MenuItem> item = edit->Item(i);
    EXPECT_EQ(item->Name(), rows[i].name);
    EXPECT_EQ(item->Text(), rows[i].text);
    EXPECT_EQ(item->CommandKey(), rows[i].commandKey);
    EXPECT_TRUE(item->AutoEnable());
    EXPECT_TRUE(item->Visible());
    // Lookup_ finds an item at any depth from the bar, while Child, checked below, sees only the
    // bar's own menus.
    EXPECT_EQ(bar->Lookup_(rows[i].name), item);
  }
  EXPECT_THROW(edit->Item(8), OutOfBoundsException);
  EXPECT_EQ(bar->Child("EditCopy"), nullptr);  // a child of the Edit menu, not of the bar
  // A second Implicit call hands back the same bar and does not append a second set of items, so
  // the menu still holds eight.
  EXPECT_EQ(MenuBar1::Implicit(), bar);
  EXPECT_EQ(bar->Child("EditMenu")->Count(), 8u);
}

// The items go into the menu found by name; a bar without it is the run-time's nil-object failure, not a crash.
TEST(MenuBar1, ItemsForABarWithoutItsEditMenuRaiseNilObjectException) {
  Ref<MenuBar1> bar = RuntimeNewObject<MenuBar1>();
  try {
    bar->AddEditItems();
    ADD_FAILURE() << "items added to a bar without an Edit menu";
  } catch (const NilObjectException& e) {
    EXPECT_NE(std::string(e.what()).find("EditMenu"), std::string::npos) << e.what();
  }
  // The failed call leaves the bar with no menus at all.
  EXPECT_EQ(bar->Count(), 0u);
}

}  // namespace

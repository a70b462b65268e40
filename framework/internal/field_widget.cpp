#include "framework/internal/field_widget.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>

#include "framework/internal/busy_cursor.h"
#include "framework/internal/control_qt.h"
#include "framework/internal/field_border.h"
#include "framework/internal/qt_controls.h"
#include "framework/services.h"

using internal::FieldWidget;
using internal::IsPrintable;

namespace {

// Ctrl without Alt makes a shortcut; Ctrl with Alt is how some systems report AltGr, which types.
bool IsShortcut(const QKeyEvent& e) {
  return (e.modifiers() & Qt::ControlModifier) && !(e.modifiers() & Qt::AltModifier);
}

// What Qt would insert for the key: its text, when that starts with a printable character. Named keys
// (Backspace, Tab, Return, arrows...) carry no such text and keep their own key texts.
QString InsertableText(const QKeyEvent& e) {
  const QString text = e.text();
  if (text.isEmpty() || !IsPrintable(text.toUcs4().value(0))) return {};
  return text;
}

// Qt's standard context menu items with their shortcuts, and the Edit menu's item (by its action's name) that
// does the same to the focused field.
struct StandardItem {
  const char* item;
  QKeySequence::StandardKey keys;
  const char* editItem;
};
constexpr StandardItem kStandardItems[] = {
    {"edit-undo", QKeySequence::Undo, "EditUndo"},    {"edit-redo", QKeySequence::Redo, nullptr},
    {"edit-cut", QKeySequence::Cut, "EditCut"},       {"edit-copy", QKeySequence::Copy, "EditCopy"},
    {"edit-paste", QKeySequence::Paste, "EditPaste"}, {"select-all", QKeySequence::SelectAll, "EditSelectAll"},
};

// Whether the window's actions that take these keys are all the Edit item of that name (and there is one).
bool OnlyTheEditItemTakes(const QWidget& window, QKeySequence::StandardKey keys, const char* editItem) {
  if (!editItem) return false;
  const QList<QKeySequence> bindings = QKeySequence::keyBindings(keys);
  bool found = false;
  for (const QAction* action : window.findChildren<QAction*>()) {
    if (!bindings.contains(action->shortcut())) continue;
    if (action->objectName() != QLatin1String(editItem)) return false;
    found = true;
  }
  return found;
}

// The selection as plain text, line breaks as LF: what a copy or a drag carries. Qt's selectedText() takes the
// text piece by piece, with a search and an allocation for each piece (a paste leaves a piece a line): 0.4 s for
// 5 MB of values; the document's whole text comes in one pass.
QString SelectionAsPlainText(const QTextCursor& cursor) {
  constexpr int kPieceByPiece = 1 << 16;
  const int start = cursor.selectionStart();
  const int length = cursor.selectionEnd() - start;
  QString text = length < kPieceByPiece ? cursor.selectedText() : cursor.document()->toRawText().mid(start, length);
  for (QChar& c : text) {
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';
  }
  return text;
}

}  // namespace

FieldWidget::FieldWidget(QWidget* parent, std::weak_ptr<Object> control, int keyDownEvent)
    : QPlainTextEdit(parent), control_(std::move(control)), keyDownEvent_(keyDownEvent) {
  setTabChangesFocus(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  new internal::FieldBorder(this);
}

// KeyDown comes before the field sees the key, Tab included (QWidget::event moves the focus before
// keyPressEvent would see it). In a field with a KeyDown binding, every text that typing would insert meets
// KeyDown one character at a time, however it arrives: with Alt or Meta held, as several characters in one key
// event, or as an input method's commit (dead keys, compose). Otherwise such text would slip past the filter.
// A field with a character limit takes typed text the same way, so that the limit counts it on every road.
bool FieldWidget::event(QEvent* e) {
  if (e->type() == QEvent::KeyPress && (limit > 0 || HasKeyDown())) {
    auto* key = static_cast<QKeyEvent*>(e);
    if (const QString typed = InsertableText(*key); !typed.isEmpty()) {
      if (!IsShortcut(*key)) return TypeThroughKeyDown(*key, typed);
      return HasKeyDown() ? ForwardWithoutText(*key) : QPlainTextEdit::event(e);
    }
    if (!HasKeyDown()) return QPlainTextEdit::event(e);
    if (std::optional<std::string> text = FrameworkKeyText(*key)) {
      QPointer<FieldWidget> alive(this);
      EventArgs args;
      args.key = *text;
      const bool dropped = internal::FireFromQt(control_, keyDownEvent_, args);
      if (!alive || control_.expired()) return true;
      if (dropped) {
        key->accept();
        return true;
      }
    }
  } else if (e->type() == QEvent::InputMethod && (limit > 0 || HasKeyDown())) {
    auto* input = static_cast<QInputMethodEvent*>(e);
    if (!input->commitString().isEmpty()) return CommitThroughKeyDown(*input);
  }
  return QPlainTextEdit::event(e);
}

void FieldWidget::StartText(const QString& text) {
  setPlainText(text);
  document()->clearUndoRedoStacks();
  for (QTextDocument* document : replaced_) delete document;
  replaced_.clear();
}

void FieldWidget::ReplaceText(const QString& text) {
  QTextDocument* old = document();
  auto* fresh = new QTextDocument(this);
  fresh->setDocumentLayout(new QPlainTextDocumentLayout(fresh));
  fresh->setDefaultFont(old->defaultFont());
  fresh->setDefaultTextOption(old->defaultTextOption());  // the alignment and the wrapping
  fresh->setDocumentMargin(old->documentMargin());
  fresh->setPlainText(text);
  fresh->clearUndoRedoStacks();
  // The editor deletes a replaced document that it made itself; this one it must leave alone.
  old->setParent(this);
  replaced_.push_back(old);
  setDocument(fresh);
}

bool FieldWidget::CanUndo() const { return document()->isUndoAvailable() || !replaced_.empty(); }

void FieldWidget::Undo() {
  if (document()->isUndoAvailable() || replaced_.empty()) {
    undo();
    return;
  }
  QTextDocument* current = document();
  setDocument(replaced_.back());
  replaced_.pop_back();
  delete current;
  moveCursor(QTextCursor::End);
}

// Qt's own menu, whose Undo reaches back past a replaced text as the Edit menu's does. Qt leaves an item's
// shortcut out of its text while an enabled shortcut of the window has the same keys, since those keys would
// reach that one instead; where that is the Edit menu's item of the same command, which acts on this field, the
// keys do what the item says and the menu shows them.
void FieldWidget::contextMenuEvent(QContextMenuEvent* e) {
  QMenu* menu = createStandardContextMenu(e->pos());
  if (auto* undo = menu->findChild<QAction*>(QStringLiteral("edit-undo"))) {
    undo->disconnect();
    undo->setEnabled(!isReadOnly() && CanUndo());
    connect(undo, &QAction::triggered, this, [this] { Undo(); });
  }
  if (!QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus)) {
    for (const auto& [item, keys, editItem] : kStandardItems) {
      auto* action = menu->findChild<QAction*>(QLatin1String(item));
      if (!action || action->text().contains(u'\t') || !OnlyTheEditItemTakes(*window(), keys, editItem)) continue;
      action->setText(action->text() + u'\t' + QKeySequence(keys).toString(QKeySequence::NativeText));
    }
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(e->globalPos());
}

// The character limit holds for typed text only; a paste goes in whole. A key it refuses beeps, as a key the
// KeyDown filter refuses does: the user learns that the key went nowhere.
void FieldWidget::keyPressEvent(QKeyEvent* e) {
  if (e == QKeySequence::Undo && !isReadOnly()) {
    Undo();
    e->accept();
    return;
  }
  if (RefusedByLimit(*e)) {
    e->accept();
    Beep();
    return;
  }
  QPlainTextEdit::keyPressEvent(e);
}

// The field is plain text: Qt's own rich data would turn a copy into HTML, Markdown and ODF as soon as anyone
// (another program, a paste of the program's own copy) asked for it, seconds for a few megabytes.
QMimeData* FieldWidget::createMimeDataFromSelection() const {
  auto* data = new QMimeData;
  data->setText(SelectionAsPlainText(textCursor()));
  return data;
}

bool FieldWidget::canInsertFromMimeData(const QMimeData* source) const { return source && source->hasText(); }

// The text is read once, into a value of the paste's own, and `source` is never touched again: the clipboard's
// owner may leave at any moment, and Qt then replaces the clipboard's data under a second read (which crashed
// inside Qt's own insertion). An owner gone before the text was read leaves nothing to insert. Reading once also
// transfers a large text once, not once per check.
void FieldWidget::insertFromMimeData(const QMimeData* source) {
  if (!source || isReadOnly()) return;
  const QString text = source->text();
  if (text.isEmpty()) return;
  if (text.size() >= internal::kLargeText) internal::ShowBusyUntilIdle();
  // Line breaks go in as Qt's own insertion takes them (CR LF, CR or LF, each one break), as one undo step.
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();
  cursor.insertText(text);
  cursor.endEditBlock();
  setTextCursor(cursor);
  ensureCursorVisible();
}

bool FieldWidget::HasKeyDown() const {
  Ref<Object> self = control_.lock();
  return self && RuntimeEventHandler(*self, keyDownEvent_);
}

// Runs KeyDown for each character of `typed`; gives the characters it let through (all of them without a
// binding), or none once the handler has done away with the field or its control.
std::optional<QString> FieldWidget::PassedByKeyDown(const QString& typed) {
  if (!HasKeyDown()) return typed;
  QPointer<FieldWidget> alive(this);
  QString passed;
  for (const char32_t c : typed.toUcs4()) {
    const QString character = QString::fromUcs4(&c, 1);
    EventArgs args;
    args.key = character.toStdString();
    const bool dropped = internal::FireFromQt(control_, keyDownEvent_, args);
    if (!alive || control_.expired()) return std::nullopt;
    if (!dropped) passed += character;
  }
  return passed;
}

bool FieldWidget::TypeThroughKeyDown(QKeyEvent& key, const QString& typed) {
  const std::optional<QString> passed = PassedByKeyDown(typed);
  key.accept();
  if (!passed || passed->isEmpty()) return true;
  // A plain key that passed goes in as itself. Otherwise each character that passed goes in as a plain key of its
  // own, so that the character limit counts them one by one (it lets combinations with Meta through).
  // The limit's refusal beeps once for the key, however many of its characters it refused.
  const bool plain = !(key.modifiers() & (Qt::AltModifier | Qt::MetaModifier));
  if (plain && *passed == typed && passed->toUcs4().size() == 1) return QPlainTextEdit::event(&key);
  bool refused = false;
  for (const char32_t c : passed->toUcs4()) {
    QKeyEvent one(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&c, 1));
    if (RefusedByLimit(one)) {
      refused = true;
    } else {
      QPlainTextEdit::keyPressEvent(&one);
    }
  }
  if (refused) Beep();
  return true;
}

// A shortcut's text is never typed into a filtered field (Qt would insert it for, say, Ctrl+Meta+Z); without
// the text the field still does what the combination means to it (copy, select all, word moves).
bool FieldWidget::ForwardWithoutText(QKeyEvent& key) {
  QKeyEvent bare(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                 key.nativeModifiers(), QString(), key.isAutoRepeat(), key.count(), key.device());
  const bool handled = QPlainTextEdit::event(&bare);
  key.setAccepted(bare.isAccepted());
  return handled;
}

// The commit keeps what KeyDown let through, cut at the character limit as typing would be; the input method's
// pre-edit text (the dead key still waiting) is kept as it is.
bool FieldWidget::CommitThroughKeyDown(QInputMethodEvent& input) {
  std::optional<QString> passed = PassedByKeyDown(input.commitString());
  if (!passed) return true;
  if (limit > 0 && !isReadOnly()) {
    int64_t room = RoomLeft();
    QString fitting;
    for (const char32_t c : passed->toUcs4()) {
      const QString character = QString::fromUcs4(&c, 1);
      room -= OutsideLength(character, 0, static_cast<int>(character.size()));
      if (room < 0) break;
      fitting += character;
    }
    if (fitting.size() < passed->size()) Beep();  // once for the commit, as for one key
    passed = fitting;
  }
  QInputMethodEvent filtered(input.preeditString(), input.attributes());
  filtered.setCommitString(*passed, input.replacementStart(), input.replacementLength());
  const bool handled = QPlainTextEdit::event(&filtered);
  input.setAccepted(filtered.isAccepted());
  return handled;
}

bool FieldWidget::RefusedByLimit(const QKeyEvent& e) const { return limit > 0 && !isReadOnly() && WouldExceedLimit(e); }

bool FieldWidget::WouldExceedLimit(const QKeyEvent& e) const {
  if (e.modifiers() & (Qt::ControlModifier | Qt::MetaModifier) && !(e.modifiers() & Qt::AltModifier)) return false;
  int64_t added = 0;
  if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) {
    added = 2;
  } else if (e.key() == Qt::Key_Tab) {
    added = tabChangesFocus() ? 0 : 1;
  } else {
    const QString text = e.text();
    if (text.isEmpty() || !IsPrintable(text.toUcs4().value(0))) return false;
    added = OutsideLength(text, 0, static_cast<int>(text.size()));
  }
  if (added == 0) return false;
  return added > RoomLeft();
}

// Characters that may still be typed: the limit less the text that stays (a selection is typed over).
int64_t FieldWidget::RoomLeft() const {
  const QString plain = document()->toRawText();
  const QTextCursor cursor = textCursor();
  const int64_t length = OutsideLength(plain, 0, static_cast<int>(plain.size()));
  const int64_t selected = OutsideLength(plain, cursor.selectionStart(), cursor.selectionEnd());
  return limit - (length - selected);
}

void internal::ApplySelectionColours(QWidget* field, bool hide) {
  QPalette palette = field->palette();
  palette.setBrush(QPalette::Inactive, QPalette::Highlight,
                   hide ? QBrush(Qt::transparent) : palette.brush(QPalette::Active, QPalette::Highlight));
  palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                   hide ? palette.brush(QPalette::Inactive, QPalette::Text)
                        : palette.brush(QPalette::Active, QPalette::HighlightedText));
  field->setPalette(palette);
}

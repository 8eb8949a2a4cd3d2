/*
 * Turns property-style reads and writes on a Control into calls on the Qt object it points to,
 * choosing the Qt call by trying casts on that object. Menu items are tried first through
 * action_of, then widgets by class, and an object that fits no case gives a default or is left
 * alone. What Qt cannot hold exactly is kept in dynamic properties on the object itself: a
 * slider's double state, a text's original bytes, exact colours and the enable word. Handles to
 * the same object therefore share that state, and it ends with the object. Sliders follow a fixed
 * round: slider_state reads the properties, the caller changes a field, and apply writes them back
 * and places the integer knob.
 */
#include "platform/ui/control.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QTextEdit>
#include <QToolButton>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/log.h"
#include "platform/core/numfmt.h"
#include "platform/core/text.h"
#include "platform/ui/slider_steps.h"

namespace cw {

namespace {

// ---- sliders --------------------------------------------------------------------------------

struct SliderState {
    // The two steps are fractions of max - min, not amounts of value: with a range of 0 to 20, a
    // minor of 0.05 moves the value by 1.
    double min = 0, max = 1, value = 0, minor = 0.01, major = 0.1;
};

// Maps the value to the knob's integer scale, 0 to kSliderSteps. The value is clamped for display
// alone: 12 in a range of 0 to 10 gives t = 1, the far end, while st.value stays 12. The negated
// test also catches NaN limits and keeps an empty or reversed range from reaching the division.
int knob_position(const SliderState& st) {
    if (!(st.max > st.min)) return 0;
    double t = std::clamp((st.value - st.min) / (st.max - st.min), 0.0, 1.0);
    return static_cast<int>(std::lround(t * kSliderSteps));
}

// The cw_ properties hold the real state and the knob is a rounded picture of it, so a caller
// passes the whole state: the knob depends on min, max and value together.
void apply(QSlider* s, const SliderState& st) {
    s->setProperty("cw_slider", true);
    s->setProperty("cw_min", st.min);
    s->setProperty("cw_max", st.max);
    s->setProperty("cw_value", st.value);
    s->setProperty("cw_minor", st.minor);
    s->setProperty("cw_major", st.major);
    // Moving the range or the knob would otherwise emit valueChanged and look like a user's
    // action. The block lasts to the end of the function.
    QSignalBlocker block(s);
    s->setRange(0, kSliderSteps);
    // A step too small for the integer scale would round to 0 and leave the knob stuck, so both
    // steps are at least one unit.
    s->setSingleStep(std::max(1, static_cast<int>(std::lround(st.minor * kSliderSteps))));
    s->setPageStep(std::max(1, static_cast<int>(std::lround(st.major * kSliderSteps))));
    s->setSliderPosition(knob_position(st));
    s->setValue(knob_position(st));
}

// The layout's integer settings become the first double ones.
SliderState slider_state(QSlider* s) {
    // A first read can change the widget: a slider without cw_slider has its integer settings
    // turned into a double state, and apply then rescales it to 0..kSliderSteps. A range of 0 to
    // 20 with steps 1 and 5 becomes min 0, max 20, minor 0.05 and major 0.25.
    SliderState st;
    // With the flag set the integer settings are ignored. A property that was not given reads as
    // 0, so a layout that sets the flag without cw_value starts at value 0.
    if (s->property("cw_slider").toBool()) {
        st.min = s->property("cw_min").toDouble();
        st.max = s->property("cw_max").toDouble();
        st.value = s->property("cw_value").toDouble();
        st.minor = s->property("cw_minor").toDouble();
        st.major = s->property("cw_major").toDouble();
        return st;
    }
    st.min = s->minimum();
    st.max = s->maximum();
    st.value = s->value();
    double range = st.max - st.min;
    if (range > 0) {
        st.minor = s->singleStep() / range;
        st.major = s->pageStep() / range;
    }
    // This must follow the reads above, since it overwrites the slider's integer range. It also
    // sets cw_slider, so later calls take the branch at the top.
    apply(s, st);
    return st;
}

// The inverse of knob_position, as fine as one knob unit. The product is a double before the
// division, so nothing is cut to an integer: halfway along a range of 2 to 4 gives 3.
double knob_value(const SliderState& st, int pos) {
    return st.min + (st.max - st.min) * pos / kSliderSteps;
}

// ---- kinds ------------------------------------------------------------------------------

QAction* action_of(QObject* o) {
    // Gives the action behind a menu item or a whole menu, and null for other objects and for null
    // itself, so callers may pass a control that is gone. A QMenu is also a QWidget, which is why
    // callers ask here before they try widgets.
    if (auto* a = qobject_cast<QAction*>(o)) return a;
    if (auto* m = qobject_cast<QMenu*>(o)) return m->menuAction();
    return nullptr;
}

bool is_list(QObject* o) { return qobject_cast<QComboBox*>(o) || qobject_cast<QListWidget*>(o); }

QStringList list_entries(QObject* o) {
    QStringList out;
    if (auto* c = qobject_cast<QComboBox*>(o)) {
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    } else if (auto* l = qobject_cast<QListWidget*>(o)) {
        for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    }
    return out;
}

// The one text of a text-like control.
QString text_of(QObject* o) {
    // The order matters: a menu answers with its action's label, and a window with its title
    // before its class is looked at. Kinds without a single text, such as sliders and lists, give
    // an empty string.
    if (QAction* a = action_of(o)) return a->text();
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return {};
    if (w->isWindow()) return w->windowTitle();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText();
    return {};
}

void set_text_of(QObject* o, const QString& text) {
    if (QAction* a = action_of(o)) {
        a->setText(text);
        return;
    }
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return;
    // Keeps textChanged and similar signals from firing for a text the program sets.
    QSignalBlocker block(w);
    if (w->isWindow()) w->setWindowTitle(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setPlainText(text);
    else if (auto* t = qobject_cast<QTextEdit*>(w)) t->setPlainText(text);
}

// A text set by the program keeps its bytes beside what the control shows: a name that is not
// UTF-8 (a folder's) shows with stand-ins, and reads back as it was set for as long as the
// user has not changed it.
constexpr const char* kBytes = "cw_bytes";
// The text the control displayed just after the program set it; comparing it with the present text
// tells whether the user has edited it.
constexpr const char* kShown = "cw_shown";

void set_text_bytes(QObject* o, const std::string& text) {
    set_text_of(o, QString::fromStdString(text));
    o->setProperty(kBytes, QByteArray::fromStdString(text));
    // Read back from the control rather than taken from `text`, because the two can differ: a line
    // edit cuts a text at its maximum length. It has to come after set_text_of.
    o->setProperty(kShown, text_of(o));
}

// The text as set, when the control still shows it; nothing otherwise.
std::optional<std::string> text_bytes(QObject* o, const QString& shown) {
    const QVariant was = o->property(kShown);
    // An invalid property means the program never set a text here. Since the texts themselves are
    // compared, an edit that the user takes back makes the stored bytes count again.
    if (!was.isValid() || was.toString() != shown) return std::nullopt;
    return o->property(kBytes).toByteArray().toStdString();
}

void set_entries(QObject* o, const QStringList& entries) {
    if (auto* c = qobject_cast<QComboBox*>(o)) {
        QSignalBlocker block(c);
        // The selection is read before clear() loses it, and kept by index, not by text. With
        // index 3 selected, four new entries keep index 3, but three new ones fall back to index
        // 0; no entries give -1.
        int keep = c->currentIndex();
        c->clear();
        c->addItems(entries);
        c->setCurrentIndex(entries.isEmpty() ? -1 : (keep >= 0 && keep < entries.size() ? keep : 0));
    } else if (auto* l = qobject_cast<QListWidget*>(o)) {
        QSignalBlocker block(l);
        int keep = l->currentRow();
        l->clear();
        l->addItems(entries);
        l->setCurrentRow(entries.isEmpty() ? -1 : (keep >= 0 && keep < entries.size() ? keep : 0));
    }
}

// ---- colours ------------------------------------------------------------------------------

QPalette::ColorRole background_role(QWidget* w) {
    // The palette role that the control paints its background with. QAbstractScrollArea covers
    // list boxes and multi-line edits, which use Base like a line edit; labels, check boxes and
    // frames end at Window.
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractScrollArea*>(w)) return QPalette::Base;
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->isEditable() ? QPalette::Base : QPalette::Button;
    if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w)) return QPalette::Button;
    return QPalette::Window;
}

// The text role that pairs with the background role, so that reading a colour looks where the
// control draws its text.
QPalette::ColorRole foreground_role(QWidget* w) {
    switch (background_role(w)) {
        case QPalette::Base: return QPalette::Text;
        case QPalette::Button: return QPalette::ButtonText;
        default: return QPalette::WindowText;
    }
}

QColor to_qcolor(Rgb c) {
    auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return QColor(byte(c[0]), byte(c[1]), byte(c[2]));
}

Rgb from_qcolor(const QColor& q) { return {q.redF(), q.greenF(), q.blueF()}; }

QVariant rgb_variant(Rgb c) { return QVariantList{c[0], c[1], c[2]}; }

// A property that was never set converts to an empty list, so the size test also tells "no stored
// colour", and the caller then asks the palette.
std::optional<Rgb> stored_rgb(QObject* o, const char* name) {
    QVariantList l = o->property(name).toList();
    if (l.size() != 3) return std::nullopt;
    return Rgb{l[0].toDouble(), l[1].toDouble(), l[2].toDouble()};
}

// ---- positions ----------------------------------------------------------------------------

QRect screen_rect() {
    // Without a screen the rectangle is empty, and window positions are then reckoned from a
    // height of 0.
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect();
}

// "inactive": looks enabled, takes no clicks and no focus.
void set_inactive(QWidget* w, bool on) {
    // The focus policy is saved only on the first switch to inactive. A second one would otherwise
    // save NoFocus over the real policy, and it could not be restored.
    if (on && !w->property("cw_focus").isValid())
        w->setProperty("cw_focus", static_cast<int>(w->focusPolicy()));
    if (!on && w->property("cw_focus").isValid()) {
        w->setFocusPolicy(static_cast<Qt::FocusPolicy>(w->property("cw_focus").toInt()));
        // An invalid QVariant removes the dynamic property, so the next switch to inactive saves
        // the policy afresh.
        w->setProperty("cw_focus", QVariant());
    }
    if (on) w->setFocusPolicy(Qt::NoFocus);
    w->setAttribute(Qt::WA_TransparentForMouseEvents, on);
    for (QWidget* c : w->findChildren<QWidget*>()) c->setAttribute(Qt::WA_TransparentForMouseEvents, on);
}

}  // namespace

// ---- slider user actions (window.cpp connects them) ----------------------------------------

double slider_user_action(QSlider* s, int action) {
    // Steps start from the stored double, not from the knob, so rounding does not build up over
    // many steps: with 0 to 10, minor 0.1 and value 2, one step gives 3. Only cw_value is written;
    // slider_sync brings the knob to it.
    SliderState st = slider_state(s);
    double range = st.max - st.min;
    double v = st.value;
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: v += st.minor * range; break;
        case QAbstractSlider::SliderSingleStepSub: v -= st.minor * range; break;
        case QAbstractSlider::SliderPageStepAdd: v += st.major * range; break;
        case QAbstractSlider::SliderPageStepSub: v -= st.major * range; break;
        case QAbstractSlider::SliderToMinimum: v = st.min; break;
        case QAbstractSlider::SliderToMaximum: v = st.max; break;
        // Other actions, such as a drag, have no step to add and take the value from where the
        // knob stands.
        default: v = knob_value(st, s->sliderPosition()); break;
    }
    // std::clamp needs its lower bound first, hence the min and max for a reversed range. A value
    // the program had set outside the range is pulled in here: 15 in 0 to 10, stepped down by 1,
    // gives 14 and then 10.
    st.value = std::clamp(v, std::min(st.min, st.max), std::max(st.min, st.max));
    s->setProperty("cw_value", st.value);
    return st.value;
}

// Replaces the stored value with the one the knob stands for, at the knob's resolution. A stored
// 12 in 0 to 10, shown at the end, becomes 10.
double slider_take_position(QSlider* s) {
    SliderState st = slider_state(s);
    st.value = knob_value(st, s->sliderPosition());
    s->setProperty("cw_value", st.value);
    return st.value;
}

// Places the knob from the stored value without emitting signals, which makes visible what
// slider_user_action wrote.
void slider_sync(QSlider* s) { apply(s, slider_state(s)); }

// ---- Control ------------------------------------------------------------------------------

Control::Control(QObject* object) : object_(object) {}

// Null for a control that is gone and for a QAction, but not for a QMenu; hence the setters below
// try action_of before this.
QWidget* Control::widget() const { return qobject_cast<QWidget*>(object_.data()); }

std::string Control::tag() const { return valid() ? object_->objectName().toStdString() : ""; }

std::string Control::kind() const {
    QObject* o = object_.data();
    if (!o) return "";
    // Must precede the window test, because a QMenu is a popup and so counts as a window.
    if (action_of(o)) return "menu";
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return lower(o->metaObject()->className());
    if (w->isWindow()) return "figure";
    if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w))
        return static_cast<QAbstractButton*>(w)->isCheckable() ? "togglebutton" : "pushbutton";
    if (qobject_cast<QCheckBox*>(w)) return "checkbox";
    if (qobject_cast<QRadioButton*>(w)) return "radiobutton";
    if (qobject_cast<QComboBox*>(w)) return "popupmenu";
    if (qobject_cast<QListWidget*>(w)) return "listbox";
    if (qobject_cast<QAbstractSlider*>(w)) return "slider";
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
        return "edit";
    // QLabel derives from QFrame, as do the list and multi-line edit classes above, so they have
    // to be tested before the frame case.
    if (qobject_cast<QLabel*>(w)) return "text";
    // Tested by class name, so the plot widget's header is not needed here.
    if (w->inherits("cw::PlotAxes")) return "axes";
    if (qobject_cast<QGroupBox*>(w) || qobject_cast<QFrame*>(w)) return "frame";
    return lower(w->metaObject()->className());
}

// ---- Value ----

double Control::value() const {
    QObject* o = object_.data();
    if (!o) return 0;
    if (QAction* a = action_of(o)) return a->isCheckable() && a->isChecked() ? 1 : 0;
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->isCheckable() && b->isChecked() ? 1 : 0;
    // Qt counts from 0 and uses -1 for no selection, so adding 1 gives 3 for the third entry and 0
    // for none.
    if (auto* c = qobject_cast<QComboBox*>(o)) return c->currentIndex() + 1;
    if (auto* l = qobject_cast<QListWidget*>(o)) return l->currentRow() + 1;
    if (auto* s = qobject_cast<QSlider*>(o)) return slider_state(s).value;
    return 0;
}

void Control::set_value(double v) {
    QObject* o = object_.data();
    if (!o) return;
    if (QAction* a = action_of(o)) {
        if (a->isCheckable()) a->setChecked(v != 0);
        return;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        if (!b->isCheckable()) return;
        QSignalBlocker block(b);
        // An exclusive radio button refuses to be switched off on its own; a program may.
        bool exclusive = b->autoExclusive();
        // The exclusive flag is lifted just for this change and put back below, so the user's
        // clicks still keep one button of the group on.
        if (v == 0 && exclusive) b->setAutoExclusive(false);
        b->setChecked(v != 0);
        if (v == 0 && exclusive) b->setAutoExclusive(true);
        return;
    }
    if (is_list(o)) {
        int n = list_entries(o).size();
        long i = std::lround(v);
        // Entry numbers run from 1 to n; 0, meaning no selection, is accepted for a list box but
        // not for a popup. The test below also rejects fractions: 2.4 rounds to 2, is off by 0.4,
        // and leaves the selection as it was.
        bool ok = (i >= 1 && i <= n) || (i == 0 && qobject_cast<QListWidget*>(o));
        if (!ok || std::abs(v - static_cast<double>(i)) > 1e-9) {
            log_line("Value " + num2str(v) + " is outside the " + std::to_string(n) +
                     " entries of " + tag() + "; kept " + num2str(value()));
            return;
        }
        QSignalBlocker block(o);
        if (auto* c = qobject_cast<QComboBox*>(o)) c->setCurrentIndex(static_cast<int>(i) - 1);
        if (auto* l = qobject_cast<QListWidget*>(o)) {
            l->setCurrentRow(static_cast<int>(i) - 1);
            // Row -1 leaves no current entry; clearing the selection also removes the highlight.
            if (i == 0) l->clearSelection();
        }
        return;
    }
    if (auto* s = qobject_cast<QSlider*>(o)) {
        SliderState st = slider_state(s);
        st.value = v;
        apply(s, st);
    }
}

// ---- String ----

std::vector<std::string> Control::strings() const {
    QObject* o = object_.data();
    std::vector<std::string> out;
    if (!o) return out;
    if (is_list(o)) {
        for (const QString& e : list_entries(o)) out.push_back(e.toStdString());
        return out;
    }
    QString t = text_of(o);
    // An empty text gives no lines at all, not one empty line.
    if (t.isEmpty()) return out;
    // The bytes as set are preferred while the control still shows that text, so a name that is
    // not UTF-8 survives the round trip through QString.
    if (const std::optional<std::string> set = text_bytes(o, t)) return split(*set, '\n');
    for (const QString& line : t.split('\n')) out.push_back(line.toStdString());
    return out;
}

std::string Control::string() const { return join(strings(), "\n"); }

void Control::set_string(const std::string& text) {
    QObject* o = object_.data();
    if (!o) return;
    // For a list, each line becomes an entry, and an empty text empties the list instead of
    // leaving one blank entry.
    if (is_list(o)) set_string(text.empty() ? std::vector<std::string>{} : split(text, '\n'));
    else set_text_bytes(o, text);
}

void Control::set_string(const std::vector<std::string>& lines) {
    QObject* o = object_.data();
    if (!o) return;
    if (is_list(o)) {
        QStringList entries;
        // Entries of a list pass through QString with no bytes kept beside them, so those that are
        // not UTF-8 do not read back as they were given.
        for (const auto& l : lines) entries << QString::fromStdString(l);
        set_entries(o, entries);
    } else {
        set_text_bytes(o, join(lines, "\n"));
    }
}

// ---- slider range ----

double Control::min() const {
    auto* s = as<QSlider>();
    return s ? slider_state(s).min : 0;
}

double Control::max() const {
    auto* s = as<QSlider>();
    return s ? slider_state(s).max : 1;
}

// The value is left alone even if it now lies outside the range. Moving 0..1 to 5..10 may be done
// as set_min(5), then set_max(10): in between, the range is reversed and the knob rests at 0.
void Control::set_min(double v) {
    if (auto* s = as<QSlider>()) {
        SliderState st = slider_state(s);
        st.min = v;
        apply(s, st);
    }
}

void Control::set_max(double v) {
    if (auto* s = as<QSlider>()) {
        SliderState st = slider_state(s);
        st.max = v;
        apply(s, st);
    }
}

SliderStep Control::slider_step() const {
    auto* s = as<QSlider>();
    if (!s) return {0.01, 0.1};
    SliderState st = slider_state(s);
    return {st.minor, st.major};
}

void Control::set_slider_step(SliderStep step) {
    if (auto* s = as<QSlider>()) {
        SliderState st = slider_state(s);
        st.minor = step[0];
        st.major = step[1];
        apply(s, st);
    }
}

// ---- Visible, Enable, TooltipString ----

bool Control::visible() const {
    QObject* o = object_.data();
    if (QAction* a = action_of(o)) return a->isVisible();
    // isHidden asks about the control's own setting. isVisible would also answer false while the
    // window is not shown yet.
    if (auto* w = widget()) return !w->isHidden();
    return false;
}

void Control::set_visible(bool on) {
    QObject* o = object_.data();
    if (QAction* a = action_of(o)) a->setVisible(on);
    else if (auto* w = widget()) w->setVisible(on);
}

std::string Control::enable() const {
    QObject* o = object_.data();
    if (!o) return "off";
    // The stored word wins over Qt's state, which has no "inactive" and which turns to disabled
    // along with a disabled parent.
    QVariant state = o->property("cw_enable");
    if (state.isValid()) return state.toString().toStdString();
    if (QAction* a = action_of(o)) return a->isEnabled() ? "on" : "off";
    if (auto* w = widget()) return w->isEnabled() ? "on" : "off";
    return "off";
}

void Control::set_enable(std::string_view state) {
    QObject* o = object_.data();
    if (!o) return;
    std::string s = lower(std::string(state));
    // An unknown word is logged and changes nothing; case does not matter, since the word was
    // lowered first.
    if (s != "on" && s != "off" && s != "inactive") {
        log_line("Enable of " + tag() + " cannot be \"" + std::string(state) + "\"");
        return;
    }
    o->setProperty("cw_enable", QString::fromStdString(s));
    if (QAction* a = action_of(o)) {
        // A menu item has no inactive look, so "inactive" disables it as "off" does, though
        // enable() still answers "inactive".
        a->setEnabled(s == "on");
        return;
    }
    if (auto* w = widget()) {
        w->setEnabled(s != "off");
        // Called for "on" and "off" too, because that is what undoes an earlier "inactive".
        set_inactive(w, s == "inactive");
    }
}

std::string Control::tooltip_string() const {
    QObject* o = object_.data();
    // Qt makes up a tooltip from the label when a menu item has none of its own, so this can be
    // non-empty without a set.
    if (QAction* a = action_of(o)) return a->toolTip().toStdString();
    if (auto* w = widget()) return w->toolTip().toStdString();
    return "";
}

void Control::set_tooltip_string(const std::string& text) {
    QObject* o = object_.data();
    if (QAction* a = action_of(o)) a->setToolTip(QString::fromStdString(text));
    else if (auto* w = widget()) w->setToolTip(QString::fromStdString(text));
}

// ---- colours ----

Rgb Control::background_color() const {
    QWidget* w = widget();
    if (!w) return {0, 0, 0};
    if (auto c = stored_rgb(w, "cw_bg")) return *c;
    return from_qcolor(w->palette().color(background_role(w)));
}

void Control::set_background_color(Rgb c) {
    QWidget* w = widget();
    if (!w) return;
    QPalette p = w->palette();
    QPalette::ColorRole role = background_role(w);
    p.setColor(role, to_qcolor(c));
    w->setPalette(p);
    // A child widget does not paint its Window colour unless it is told to fill its background; a
    // top-level window does so by itself.
    if (role == QPalette::Window && !w->isWindow()) w->setAutoFillBackground(true);
    w->setProperty("cw_bg", rgb_variant(c));
}

Rgb Control::foreground_color() const {
    QWidget* w = widget();
    if (!w) return {0, 0, 0};
    if (auto c = stored_rgb(w, "cw_fg")) return *c;
    return from_qcolor(w->palette().color(foreground_role(w)));
}

void Control::set_foreground_color(Rgb c) {
    QWidget* w = widget();
    if (!w) return;
    QPalette p = w->palette();
    // Kinds of control draw their text with different roles, so the three are set together, and
    // the one foreground_role picks is among them.
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(role, to_qcolor(c));
    w->setPalette(p);
    w->setProperty("cw_fg", rgb_variant(c));
}

// ---- fonts ----

namespace {
QFont font_of(QObject* o) {
    if (QAction* a = action_of(o)) return a->font();
    if (auto* w = qobject_cast<QWidget*>(o)) return w->font();
    return {};
}
void set_font_of(QObject* o, const QFont& f) {
    if (QAction* a = action_of(o)) a->setFont(f);
    else if (auto* w = qobject_cast<QWidget*>(o)) w->setFont(f);
}
}  // namespace

double Control::font_size() const {
    if (!valid()) return 0;
    QFont f = font_of(object_.data());
    // A font sized in pixels reports -1 points; QFontInfo then gives the size of the font in use.
    return f.pointSizeF() > 0 ? f.pointSizeF() : QFontInfo(f).pointSizeF();
}

void Control::set_font_size(double points) {
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!valid() || !(points > 0)) return;
    QFont f = font_of(object_.data());
    f.setPointSizeF(points);
    set_font_of(object_.data(), f);
}

std::string Control::font_weight() const {
    if (!valid()) return "normal";
    int w = font_of(object_.data()).weight();
    // Tested from heavy to light, so weights between the names fall to a neighbour: extra bold
    // reads as "bold", medium as "normal".
    if (w >= QFont::Bold) return "bold";
    if (w >= QFont::DemiBold) return "demi";
    if (w <= QFont::Light) return "light";
    return "normal";
}

void Control::set_font_weight(std::string_view weight) {
    if (!valid()) return;
    std::string s = lower(std::string(weight));
    QFont::Weight w;
    if (s == "bold") w = QFont::Bold;
    else if (s == "demi") w = QFont::DemiBold;
    else if (s == "light") w = QFont::Light;
    else if (s == "normal") w = QFont::Normal;
    else {
        log_line("FontWeight of " + tag() + " cannot be \"" + std::string(weight) + "\"");
        return;
    }
    QFont f = font_of(object_.data());
    f.setWeight(w);
    set_font_of(object_.data(), f);
}

// ---- Position ----

Position Control::position() const {
    QWidget* w = widget();
    if (!w) return {0, 0, 0, 0};
    QRect g = w->geometry();
    if (w->isWindow()) {
        QRect s = screen_rect();
        return {g.x() - s.x() + 1, s.height() - (g.y() - s.y()) - g.height() + 1, g.width(),
                g.height()};
    }
    int ph = w->parentWidget() ? w->parentWidget()->height() : 0;
    // Qt measures down from the top and counts from 0, while this measures up from the bottom and
    // counts from 1. In a parent 100 high, a control at x 5, y 10 and height 20 has left 6 and
    // bottom 100 - 10 - 20 + 1 = 71.
    return {g.x() + 1, ph - g.y() - g.height() + 1, g.width(), g.height()};
}

// The inverse of position(): left 6, bottom 71 and height 20 in a parent 100 high give x 5 and y
// 100 - 70 - 20 = 10. The parent's height is taken at the time of the call, so size the parent
// first; if it grows later, the control keeps its distance from the top, not from the bottom.
void Control::set_position(Position p) {
    QWidget* w = widget();
    if (!w) return;
    int width = std::max(0, p[2]), height = std::max(0, p[3]);
    if (w->isWindow()) {
        QRect s = screen_rect();
        w->setGeometry(s.x() + p[0] - 1, s.y() + s.height() - (p[1] - 1) - height, width, height);
        return;
    }
    int ph = w->parentWidget() ? w->parentWidget()->height() : 0;
    w->setGeometry(p[0] - 1, ph - (p[1] - 1) - height, width, height);
}

}  // namespace cw

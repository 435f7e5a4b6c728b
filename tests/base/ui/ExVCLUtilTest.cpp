/*
 * Checks the window helpers: centring a form in the work area, sizing a window that has no frame
 * yet by the frame of a framed one, restoring a minimised application, finding or creating one
 * form of an exact class, closing every other top-level window, focusing an edit and finding the
 * first control that takes typing. The work area comes from WorkAreaOverride rather than the
 * screen, so the centring cases give fixed numbers. Each test builds its own widgets and checks
 * their geometry or state once the helper returns.
 */
#include "ExVCLUtil.h"
#include "SeamOverrides.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

// Q_OBJECT gives the class a meta-object of its own, which is what lets
// FindOrCreateForm<TFormSingle> tell it apart from other QWidget classes.
class TFormSingle : public QWidget
{
    Q_OBJECT
public:
    explicit TFormSingle(QWidget *owner = nullptr) : QWidget(owner) {}
};

// A window of a derived class, which the lookup for TFormSingle must pass over.
class TFormSingleChild : public TFormSingle
{
    Q_OBJECT
public:
    using TFormSingle::TFormSingle;
};

TEST(ExVCLUtil, CenterFormCentresOnTheWorkAreaAndClipsToIt)
{
    // Centring: x = 60 + (964 - 200) / 2 = 442 and y = 0 + (768 - 100) / 2 = 334. A form of
    // 500x400 cannot fit in 300x200, so it is cut to the area and placed at its corner. The
    // dialogs are never shown, so their frame geometry is their plain geometry.
    const struct { const char *name; QRect area; QSize size; QRect expected; } cases[] = {
        {"BesideALeftPanel", QRect(60, 0, 964, 768), QSize(200, 100), QRect(442, 334, 200, 100)},
        {"LargerThanTheWorkArea", QRect(10, 20, 300, 200), QSize(500, 400), QRect(10, 20, 300, 200)},
    };
    for (const auto &c : cases) {
        // The override lives for one pass of the loop only, so each case sees its own area.
        WorkAreaOverride area(c.area);
        QDialog form;
        form.resize(c.size);
        CenterForm(&form);
        // The case name is streamed so that a failure says which row broke.
        EXPECT_EQ(form.frameGeometry(), c.expected) << c.name;
    }
}

// A window about to be shown for the first time has no frame yet: it is sized and
// centred with the frame of a framed window of the program, so that its own frame,
// title bar included, lands within the work area. A frameless one takes none.
TEST(ExVCLUtil, AWindowNotYetFramedIsFittedWithTheFrameOfAFramedOne)
{
    QMainWindow main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // The frame is the outer size minus the client size, in both dimensions, as the window manager
    // drew it on a shown window.
    const QSize moldura = main.frameGeometry().size() - main.geometry().size();
    ASSERT_FALSE(moldura.isNull()) << "the platform frames its windows";
    QDialog form;
    form.resize(500, 400);
    ASSERT_EQ(form.frameGeometry().size(), form.size()) << "no frame before it is shown";
    EXPECT_EQ(FormFrameExtra(&form), moldura);
    // Before the first show, the outer bounds are the client size plus the borrowed frame.
    EXPECT_EQ(GetFormOuterBounds(&form).size(), QSize(500, 400) + moldura);
    WorkAreaOverride area(QRect(10, 20, 300, 200));
    CenterForm(&form);
    // The client size is cut so that the client plus the frame equals the 300x200 area exactly.
    EXPECT_EQ(form.size(), QSize(300, 200) - moldura);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Once shown, the real frame lands exactly on the area, which proves the borrowed frame
    // matched.
    EXPECT_EQ(form.frameGeometry(), QRect(10, 20, 300, 200));

    // A window with FramelessWindowHint borrows no frame, even though a framed window is still
    // open.
    QWidget semMoldura(nullptr, Qt::Window | Qt::FramelessWindowHint);
    EXPECT_EQ(FormFrameExtra(&semMoldura), QSize(0, 0));
}

TEST(ExVCLUtil, RestoreApplicationOnlyWhenMinimisedLeavesANormalWindowAlone)
{
    QMainWindow main;
    main.showMinimized();
    // With true, a minimised main window comes back.
    RestoreApplication(true);
    EXPECT_FALSE(main.isMinimized());
    main.showMaximized();
    // A maximised window is left as it is, not turned into a normal one.
    RestoreApplication(true);
    EXPECT_TRUE(main.isMaximized());
}

TEST(ExVCLUtil, FindOrCreateFormReusesTheExactClassAndRestoresIt)
{
    TFormSingleChild other;  // a descendant is not the class asked for
    other.show();
    // The visible TFormSingleChild does not count as a TFormSingle, so a new form is made.
    TFormSingle *first = FindOrCreateForm<TFormSingle>();
    ASSERT_NE(first, &other);
    first->showMinimized();
    // The second call finds the minimised form, and shows and restores it instead of making
    // another.
    TFormSingle *second = FindOrCreateForm<TFormSingle>();
    EXPECT_EQ(second, first);
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(second->isMinimized());
    delete first;
    // IsFormAlive answers false for a form already deleted and for nullptr.
    EXPECT_FALSE(IsFormAlive(first));
    EXPECT_FALSE(IsFormAlive(nullptr));
    EXPECT_TRUE(IsFormAlive(&other));
}

TEST(ExVCLUtil, CloseAllFormsExceptClosesAndFreesTheOthers)
{
    QWidget keep;
    keep.show();
    auto *visible = new QWidget;
    visible->show();
    auto *hidden = new QWidget;
    // QPointer becomes null when its widget is deleted, which is how the test sees that the forms
    // were freed.
    QPointer<QWidget> v(visible), h(hidden);

    // Hidden windows are closed and freed as well as visible ones, and true means that every other
    // window went.
    EXPECT_TRUE(CloseAllFormsExcept({&keep}));

    EXPECT_TRUE(v.isNull());
    EXPECT_TRUE(h.isNull());
    EXPECT_TRUE(keep.isVisible());
}

TEST(ExVCLUtil, CloseAllFormsExceptStopsAtAWindowThatRefusesAndKeepsIt)
{
    QWidget keep;
    keep.show();
    struct Refusing : QDialog
    {
        // Ignoring the close event is how the window refuses to close.
        void closeEvent(QCloseEvent *e) override { e->ignore(); }
    };
    auto *refusing = new Refusing;  // unsaved changes the user keeps
    refusing->show();
    QPointer<QWidget> r(refusing);

    EXPECT_FALSE(CloseAllFormsExcept({&keep}));
    ASSERT_FALSE(r.isNull()) << "a window that refuses to close is not freed";
    EXPECT_TRUE(r->isVisible());
    // Nothing owns the window that refused, so the test deletes it itself.
    delete r.data();
}

TEST(ExVCLUtil, SafeSetFocusSelectsAnEditAndIgnoresWhatCannotTakeIt)
{
    QWidget form;
    auto *edit = new QLineEdit("texto", &form);
    auto *disabled = new QLineEdit(&form);
    disabled->setEnabled(false);
    form.show();
    form.activateWindow();
    // hasFocus only holds for a widget of the active window, so the test waits for activation
    // before checking focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // A null pointer and a disabled edit are both passed over with no effect, so the focus is
    // still free for the call that follows.
    SafeSetFocus(nullptr);
    SafeSetFocus(disabled);
    SafeSetFocus(edit);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "texto");
}

#include "ExVCLUtilTest.moc"

TEST(ExVCLUtil, TheFirstEditableControlFollowsTheTabOrderAndSkipsButtonsAndWhatCannotTakeTyping)
{
    QWidget form;
    auto *button = new QPushButton("OK", &form);
    auto *area = new QWidget(&form);
    auto *readOnly = new QLineEdit(area);
    readOnly->setReadOnly(true);
    auto *hidden = new QLineEdit(area);
    hidden->hide();
    auto *disabled = new QLineEdit(area);
    disabled->setEnabled(false);
    auto *clickOnly = new QLineEdit(area);
    clickOnly->setFocusPolicy(Qt::ClickFocus);
    auto *check = new QCheckBox("Opção", area);
    auto *edit = new QLineEdit(area);
    // The form is shown so that isVisible tells the hidden edit from the others.
    form.show();
    // Inside area, the read-only, hidden, disabled and click-only edits are skipped, so the check
    // box, created before the last edit, comes first. The button belongs to the form, not to area.
    EXPECT_EQ(FirstEditableControl(area), check);
    // setTabOrder(edit, check) puts check right after edit in the focus chain, so edit now comes
    // before it.
    QWidget::setTabOrder(edit, check);
    EXPECT_EQ(FirstEditableControl(area), edit) << "the tab order decides";
    check->hide();
    edit->hide();
    EXPECT_EQ(FirstEditableControl(area), nullptr);
    Q_UNUSED(button);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// The program's texts as the start-up leaves them: the font family found
// once among the installed ones, the main window's faces made before it is
// on the screen, and Qt's own texts in Russian once the first window is
// painted, or before a message box that comes first. Each function
// runs in a process of its own (the test command names it): the translation
// is loaded once in a process, and each face made once.
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "FirstPaint.h"
#include "QtTranslation.h"
#include "SettingsStore.h"
#include "UiStyle.h"
#include "WindowFrame.h"
#include "frmPano.h"

using namespace kubaro::ui;

namespace {

bool isRussian(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

// The texts of a message box's buttons.
QStringList buttonTexts(const QMessageBox& box)
{
    QStringList texts;
    for (const QAbstractButton* button : box.buttons())
        texts << button->text();
    return texts;
}

// Counts, while it lives, the faces Qt looks for in its font database: it
// looks for one the first time a text is measured or drawn in it.
class FaceSearches {
public:
    FaceSearches()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("qt.text.font.match.debug=true"));
        searchCount = 0;
        previousHandler = qInstallMessageHandler(&FaceSearches::handle);
    }
    ~FaceSearches()
    {
        qInstallMessageHandler(previousHandler);
        QLoggingCategory::setFilterRules(QString());
    }
    FaceSearches(const FaceSearches&) = delete;
    FaceSearches& operator=(const FaceSearches&) = delete;
    static int count() { return searchCount; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (context.category != nullptr && qstrcmp(context.category, "qt.text.font.match") == 0) {
            if (message.startsWith(QLatin1String("QFontDatabasePrivate::match")))
                ++searchCount;
            return;
        }
        previousHandler(type, context, message);
    }
    static inline int searchCount = 0;
    static inline QtMessageHandler previousHandler = nullptr;
};

// Qt's Russian leaves "OK" as it is: the program's own boxes name it "ОК".
constexpr QMessageBox::StandardButtons kSomeStandardButtons =
    QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No | QMessageBox::Close | QMessageBox::Save;

// Writes down, as a message box comes up, its buttons' texts and whether
// Qt's translation is in place; and closes the box once another window has
// been exposed while it is open.
class BoxWatcher : public QObject {
public:
    QStringList textsAtShow;
    bool translatedAtShow = false;
    QStringList textsAtClose;

    explicit BoxWatcher(QWidget& other)
        : m_other(other)
    {
        qApp->installEventFilter(this);
        m_poll.setInterval(5);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !m_other.windowHandle() || !m_other.windowHandle()->isExposed())
                return;
            if (++m_polls < 4) // a few more turns of the loop: what the exposure starts is done
                return;
            textsAtClose = buttonTexts(*box);
            box->close();
        });
        m_poll.start();
    }
    ~BoxWatcher() override { qApp->removeEventFilter(this); }
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (const auto* box = qobject_cast<const QMessageBox*>(watched)) {
                textsAtShow = buttonTexts(*box);
                translatedAtShow = isRussian(
                    QMessageBox(QMessageBox::NoIcon, {}, {}, QMessageBox::Cancel).button(QMessageBox::Cancel)->text());
            }
        }
        return false;
    }

private:
    QWidget& m_other;
    QTimer m_poll;
    int m_polls = 0;
};

} // namespace

class TextsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theFamilyIsFoundOnceAmongTheInstalledOnes_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::newRow("window") << windowFont() << 11 << false;
        QTest::newRow("window, bold") << windowFont(true) << 11 << true;
        QTest::newRow("credit line") << creditFont() << 9 << false;
    }
    void theFamilyIsFoundOnceAmongTheInstalledOnes()
    {
        QFETCH(QFont, font);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        // The family Qt itself finds for the look the game was made with:
        // Verdana, else DejaVu Sans, else the nearest sans font.
        QFont designed;
        designed.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
        designed.setStyleHint(QFont::SansSerif);
        designed.setPixelSize(pixelSize);
        designed.setBold(bold);
        const QString found = QFontInfo(designed).family();
        QCOMPARE(textFamily(), found);
        QVERIFY(QFontDatabase::families().contains(textFamily()));
        // The font names that family alone: nothing is left to search.
        QCOMPARE(font.families(), QStringList{textFamily()});
        const QFontInfo got(font);
        QCOMPARE(got.family(), found);
        QCOMPARE(got.pixelSize(), pixelSize);
        QCOMPARE(got.bold(), bold);
    }

    void theMainWindowsFacesAreMadeBeforeItIsOnTheScreen()
    {
        // Its panel's controls are placed by hand: no layout measures their
        // texts before the window is shown, and without a measure of its own
        // the bold figures and the credit line have Qt look for their faces
        // in the first paint.
        const QTemporaryDir dir;
        kubaro::SettingsStore store(dir.filePath(QStringLiteral("kubaro.ini")));
        frmPano window(store);
        prepareToShow(window, TitleBoxes::MinimizeAndClose);
        const FaceSearches searches;
        int atFirstPaint = -1;
        afterFirstPaint(window, [&atFirstPaint] { atFirstPaint = FaceSearches::count(); });
        window.show();
        const int asShown = FaceSearches::count();
        // Qt looked for faces as the window was shown: the watch sees them.
        QVERIFY2(asShown >= 2, qPrintable(QString::number(asShown)));
        QTRY_VERIFY(atFirstPaint >= 0);
        QCOMPARE(atFirstPaint, asShown);
    }

    void qtsTextsComeOnceTheFirstWindowIsPainted()
    {
        QWidget window;
        loadQtTranslationAfterFirstPaint(window);
        // The start-up does not wait for it.
        QVERIFY(!isRussian(
            QMessageBox(QMessageBox::NoIcon, {}, {}, QMessageBox::Cancel).button(QMessageBox::Cancel)->text()));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(isRussian(
            QMessageBox(QMessageBox::NoIcon, {}, {}, QMessageBox::Cancel).button(QMessageBox::Cancel)->text()));

        // Every standard button of a message box, and the text box's menu.
        const QMessageBox box(QMessageBox::Question, {}, {}, kSomeStandardButtons);
        const QStringList texts = buttonTexts(box);
        QCOMPARE(texts.size(), 5);
        for (const QString& text : texts)
            QVERIFY2(isRussian(text), qPrintable(text));
        QLineEdit edit;
        edit.setText(QStringLiteral("Вася"));
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        for (const QAction* action : menu->actions())
            QVERIFY2(action->isSeparator() || isRussian(action->text()), qPrintable(action->text()));
    }

    void aWarningBeforeTheFirstPaintHasQtsTextsFromTheStart()
    {
        // A warning that comes up before the first window is painted (a
        // store that cannot be read, at start-up), and stays up while it is.
        QWidget window;
        loadQtTranslationAfterFirstPaint(window);
        window.show();
        const BoxWatcher watcher(window);
        showWarning(&window, QStringLiteral("msgTest"), QStringLiteral("Заголовок"), QStringLiteral("Текст"));
        QVERIFY(watcher.translatedAtShow);
        QCOMPARE(watcher.textsAtShow, QStringList{QStringLiteral("ОК")});
        // The first paint, while the box was open, changed none of its texts.
        QCOMPARE(watcher.textsAtClose, QStringList{QStringLiteral("ОК")});
    }
};

QTEST_MAIN(TextsTest)
#include "texts_test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "CommandLine.h"

#include <QCommandLineParser>

#include <cstdio>

namespace kubaro::app {

namespace {

// Qt's own options, which QGuiApplication and QApplication take out of the
// arguments themselves. A session manager restarts the program with -session.
// clang-format off
constexpr const char* kQtValueOptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session", "display", "geometry", "name", "title", "visual", "style", "stylesheet",
};
// clang-format on
constexpr const char* kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

QString helpText()
{
    // This text is kept by hand and not built from the parser, so a change to the options in
    // readCommandLine has to be made here too.
    return QStringLiteral("Использование: kubaro [-h | -v]\n"
                          "\n"
                          "Kubaro — головоломка с кубиками на доске в форме креста. Кубик прыгает\n"
                          "через соседний, и тот снимается с доски; чем меньше кубиков останется,\n"
                          "тем лучше. Без параметров открывает окно игры.\n"
                          "\n"
                          "Параметры:\n"
                          "  -h, --help     показать эту справку и выйти\n"
                          "  -v, --version  показать версию программы и выйти\n"
                          "\n"
                          "Принимаются и общие параметры Qt для окон: -display, -platform, -style и другие.\n"
                          "\n"
                          "Настройки, сохранённая игра и рекорды хранятся в файле\n"
                          "$XDG_CONFIG_HOME/kubaro/kubaro.ini (обычно ~/.config/kubaro/kubaro.ini).\n"
                          "Подробнее: man kubaro.\n");
}

QString versionText()
{
    // KUBARO_VERSION has to be a string literal: it is joined to its neighbours at compile time.
    return QStringLiteral("Kubaro " KUBARO_VERSION "\n"
                          "Copyright (C) 2026 The Kubaro developers\n"
                          "Лицензия GPL-3.0-or-later: GNU GPL версии 3 или более поздней\n"
                          "<https://www.gnu.org/licenses/gpl.html>.\n"
                          "Это свободная программа: её можно изменять и распространять.\n"
                          "Никаких гарантий в пределах, допускаемых законом.\n");
}

QString refusal(const QString& what)
{
    return QStringLiteral("kubaro: %1\nСправка: kubaro --help\n").arg(what);
}

} // namespace

// Faults are looked for before requests: first options that do not parse, then stray arguments,
// then help, then version. With none of them the outcome keeps its defaults, which open the
// window.
CommandLineOutcome readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Without this mode -platform would be read as a row of one-letter options. The price is that
    // -hv is one unknown option named hv, not -h and -v together.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    // The value name makes the parser take the next word as the option's value. In "-display :0",
    // the ":0" would otherwise count as a stray argument and be refused below. The values
    // themselves are not used here.
    for (const char* name : kQtValueOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    for (const char* name : kQtFlags)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    CommandLineOutcome outcome;
    // parse() only reports failure, where process() would print its own message and end the
    // program.
    if (!parser.parse(arguments)) {
        outcome.run = false;
        // A misused command line ends with 2; help and version keep the default 0.
        outcome.exitCode = 2;
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString& name = unknown.first();
            // The parser gives names without their dashes, so these are put back by length: x is
            // shown as -x, but -foo is shown as --foo.
            const QString dashes = name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
            outcome.err = refusal(QStringLiteral("неизвестный параметр «%1%2»").arg(dashes, name));
        } else {
            // No unknown name means that a known option was misused, such as -display as the last
            // word or --sync=1.
            outcome.err = refusal(QStringLiteral("параметр задан неверно: нет значения или лишнее значение"));
        }
        return outcome;
    }
    // Checked ahead of help, so "kubaro --help extra" is refused with status 2 and prints no help.
    if (!parser.positionalArguments().isEmpty()) {
        outcome.run = false;
        outcome.exitCode = 2;
        outcome.err = refusal(QStringLiteral("лишний аргумент «%1»: программа не принимает аргументов")
                                  .arg(parser.positionalArguments().first()));
    } else if (parser.isSet(help)) {
        outcome.run = false;
        outcome.out = helpText();
    } else if (parser.isSet(version)) {
        outcome.run = false;
        outcome.out = versionText();
    }
    return outcome;
}

int handleCommandLine(int argc, char* argv[])
{
    // Decoded from the locale's encoding, and the texts are encoded back into it below.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLineOutcome outcome = readCommandLine(arguments);
    if (outcome.run)
        return -1;
    // Both streams are written without a check, as the text that does not apply is empty and
    // prints nothing.
    std::fputs(outcome.out.toLocal8Bit().constData(), stdout);
    std::fputs(outcome.err.toLocal8Bit().constData(), stderr);
    return outcome.exitCode;
}

} // namespace kubaro::app

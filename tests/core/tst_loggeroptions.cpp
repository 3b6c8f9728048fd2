// The logger's options: what the command line and the configuration file accept, what they
// refuse (with the line that says which setting), and that the command line wins.
#include "loggeroptions.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using LoggerCommandLine::Action;

class TestLoggerOptions : public QObject
{
    Q_OBJECT

private slots:
    void refused_data();
    void refused();
    void accepted();
    void addressesAndPeriods();
    void configFile();
    void passwordFile();
    void passwordLookUp_data();
    void passwordLookUp();

private:
    LoggerCommandLine::Result parse(const QStringList &args)
    {
        return LoggerCommandLine::parse(QStringList{ "arvex-logger" } + args);
    }
    QString write(const QString &name, const QByteArray &text)
    {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            return QString();
        return f.fileName();
    }

    QTemporaryDir dir;
};

void TestLoggerOptions::refused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says"); // a part of the one line

    const QStringList port{ "--port", "ttyUSB0" };
    QTest::newRow("no port") << QStringList{ "--json" } << "--port is needed";
    QTest::newRow("empty port") << QStringList{ "--port", " " } << "--port is needed";
    QTest::newRow("unknown option") << port + QStringList{ "--colour" } << "colour";
    QTest::newRow("stray argument") << port + QStringList{ "extra" } << "'extra'";
    QTest::newRow("baud") << port + QStringList{ "--baud", "4800" } << "--baud '4800'";
    QTest::newRow("address 100") << port + QStringList{ "--address", "100" } << "--address";
    QTest::newRow("address twice in a list")
        << port + QStringList{ "--address", "1,2-4,3" } << "each address once";
    QTest::newRow("period short") << port + QStringList{ "--period", "299" } << "--period '299'";
    QTest::newRow("period long") << port + QStringList{ "--period", "61min" } << "--period";
    QTest::newRow("lang") << port + QStringList{ "--lang", "fr" } << "--lang 'fr'";
    QTest::newRow("given twice") << port + QStringList{ "--baud", "9600", "--baud", "19200" }
                                 << "more than once";
    QTest::newRow("mqtt scheme") << port + QStringList{ "--mqtt", "http://host" } << "mqtt://";
    QTest::newRow("mqtt no host") << port + QStringList{ "--mqtt", "mqtt://" } << "no host";
    QTest::newRow("mqtt password in url")
        << port + QStringList{ "--mqtt", "mqtt://u:secret@host" } << "--mqtt-password-file";
    QTest::newRow("mqtt path") << port + QStringList{ "--mqtt", "mqtt://host/x" } << "more than";
    QTest::newRow("mqtt port 0") << port + QStringList{ "--mqtt", "mqtt://host:0" } << "port 0";
    QTest::newRow("mqtt port too big")
        << port + QStringList{ "--mqtt", "mqtt://host:70000" } << "--mqtt";
    QTest::newRow("user without broker")
        << port + QStringList{ "--mqtt-user", "me" } << "--mqtt-user needs --mqtt";
    QTest::newRow("discovery without broker")
        << port + QStringList{ "--ha-discovery" } << "--ha-discovery needs --mqtt";
    QTest::newRow("prefix with wildcard")
        << port + QStringList{ "--mqtt", "mqtt://h", "--mqtt-prefix", "a/#" } << "prefix";
    QTest::newRow("discovery prefix without broker")
        << port + QStringList{ "--ha-prefix", "ha" } << "--ha-prefix needs --mqtt";
    QTest::newRow("discovery prefix without discovery")
        << port + QStringList{ "--mqtt", "mqtt://h", "--ha-prefix", "ha" }
        << "--ha-prefix needs --ha-discovery";
    QTest::newRow("discovery prefix with wildcard")
        << port + QStringList{ "--mqtt", "mqtt://h", "--ha-discovery", "--ha-prefix", "ha/+" }
        << "--ha-prefix 'ha/+'";
    QTest::newRow("prefix ending in /")
        << port + QStringList{ "--mqtt", "mqtt://h", "--mqtt-prefix", "a/" } << "prefix";
    QTest::newRow("ca file for plain mqtt")
        << port + QStringList{ "--mqtt", "mqtt://h", "--mqtt-cafile", "/etc/hostname" }
        << "needs an mqtts://";
    QTest::newRow("ca file missing")
        << port + QStringList{ "--mqtt", "mqtts://h", "--mqtt-cafile", "/nonexistent" }
        << "is not a file";
    QTest::newRow("two profile commands")
        << port + QStringList{ "--save-profile", "a.json", "--apply-profile", "b.json" }
        << "exclude each other";
    QTest::newRow("profile with --once")
        << port + QStringList{ "--check-profile", "a.json", "--once" } << "--once";
    QTest::newRow("metrics port 0") << port + QStringList{ "--metrics", "0" } << "--metrics '0'";
    QTest::newRow("metrics host name")
        << port + QStringList{ "--metrics", "localhost:9184" } << "IPv4 address";
    QTest::newRow("metrics with --once")
        << port + QStringList{ "--metrics", "9184", "--once" } << "cannot be combined";
    QTest::newRow("spread above the range")
        << port + QStringList{ "--alert-spread", "2001" } << "--alert-spread '2001' is not";
    QTest::newRow("spread negative") << port + QStringList{ "--alert-spread", "-5" } << "(0: off)";
    QTest::newRow("spread in volts") << port + QStringList{ "--alert-spread", "0.05V" } << "in mV";
    QTest::newRow("spread in another unit")
        << port + QStringList{ "--alert-spread", "50 %" } << "--alert-spread '50 %'";
    QTest::newRow("low charge of 100 %")
        << port + QStringList{ "--alert-low-soc", "100" } << "from 1 to 99";
    QTest::newRow("low charge a fraction")
        << port + QStringList{ "--alert-low-soc", "12.5" } << "--alert-low-soc '12.5'";
    QTest::newRow("low charge empty") << port + QStringList{ "--alert-low-soc", "" } << "(0: off)";
    QTest::newRow("missing config file")
        << port + QStringList{ "--config", "/nonexistent/logger.conf" } << "--config";
}

void TestLoggerOptions::refused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    const LoggerCommandLine::Result r = parse(args);
    QCOMPARE(r.action, Action::Refuse);
    QVERIFY2(r.message.contains(says), qPrintable(r.message));
    QVERIFY2(!r.message.contains('\n'), qPrintable(r.message));
}

void TestLoggerOptions::accepted()
{
    LoggerCommandLine::Result r = parse({ "--port", "ttyUSB0" });
    QCOMPARE(r.action, Action::Run);
    const LoggerOptions defaults;
    QCOMPARE(r.options.port, QStringLiteral("ttyUSB0"));
    QCOMPARE(r.options.addresses, defaults.addresses);
    QCOMPARE(r.options.periodMs, 1000);
    QCOMPARE(r.options.mqttPrefix, QStringLiteral("arvex"));
    QCOMPARE(r.options.haPrefix, QStringLiteral("homeassistant"));
    QVERIFY(!r.options.json && !r.options.once && r.options.csvDir.isEmpty());

    r = parse({ "--port=/dev/ttyUSB1",
                "--baud",
                "115200",
                "--address",
                "2,4-5",
                "--period",
                "2s",
                "--lang",
                "de",
                "--csv",
                "/var/lib/x",
                "--json",
                "--mqtt",
                "mqtts://broker.lan:8883",
                "--mqtt-user",
                "me",
                "--mqtt-prefix",
                "home/bat",
                "--ha-discovery",
                "--ha-prefix",
                "site/ha" });
    QCOMPARE(r.action, Action::Run);
    QCOMPARE(r.options.baud, 115200);
    QCOMPARE(r.options.addresses, (QVector<int>{ 2, 4, 5 }));
    QCOMPARE(r.options.periodMs, 2000);
    QCOMPARE(r.options.language, 2);
    QCOMPARE(r.options.csvDir, QStringLiteral("/var/lib/x"));
    QVERIFY(r.options.json && r.options.haDiscovery);
    QCOMPARE(r.options.mqttUrl, QStringLiteral("mqtts://broker.lan:8883"));
    QCOMPARE(r.options.mqttPrefix, QStringLiteral("home/bat"));
    QCOMPARE(r.options.haPrefix, QStringLiteral("site/ha"));
    QCOMPARE(r.options.profileAction, LoggerOptions::ProfileAction::None);
    // The alerts are off unless asked for; a unit may follow the number; 0 is off.
    QCOMPARE(r.options.alertSpreadMv, 0);
    QCOMPARE(r.options.alertLowSocPercent, 0);
    r = parse({ "--port", "ttyUSB0", "--alert-spread", "80 mV", "--alert-low-soc", "15%" });
    QCOMPARE(r.action, Action::Run);
    QCOMPARE(r.options.alertSpreadMv, 80);
    QCOMPARE(r.options.alertLowSocPercent, 15);
    r = parse({ "--port", "ttyUSB0", "--alert-spread", "0", "--alert-low-soc", "99" });
    QCOMPARE(r.options.alertSpreadMv, 0);
    QCOMPARE(r.options.alertLowSocPercent, 99);
    r = parse({ "--port", "ttyUSB0", "--apply-profile", "p.json" });
    QCOMPARE(r.options.profileAction, LoggerOptions::ProfileAction::Apply);
    QCOMPARE(r.options.profileFile, QStringLiteral("p.json"));

    QCOMPARE(parse({ "--help" }).action, Action::Help);
    QCOMPARE(parse({ "--version", "--bogus" }).action, Action::Refuse);
    QCOMPARE(parse({ "-v" }).action, Action::Version);
}

void TestLoggerOptions::addressesAndPeriods()
{
    using LoggerCommandLine::parseAddresses;
    QCOMPARE(parseAddresses("0"), QVector<int>{ 0 });
    QCOMPARE(parseAddresses(" 7 "), QVector<int>{ 7 });
    QCOMPARE(parseAddresses("5,1,3-4"), (QVector<int>{ 5, 1, 3, 4 }));
    QCOMPARE(parseAddresses("98-99"), (QVector<int>{ 98, 99 }));
    for (const char *bad :
         { "", ",", "1,", "-1", "+1", "0x10", "4-2", "1-100", "1--2", "a", "1.5", "3,3" })
        QVERIFY2(parseAddresses(bad).isEmpty(), bad);

    using LoggerCommandLine::parsePeriod;
    const struct
    {
        const char *text;
        int ms;
    } periods[] = {
        { "300", 300 },    { "1000ms", 1000 }, { "1.5s", 1500 },       { "10 min", 600000 },
        { "1h", 3600000 }, { "0.3s", 300 },    { "299", -1 },          { "1.0001h", -1 },
        { "300.5", -1 },   { "-1s", -1 },      { "1 hour", -1 },       { "", -1 },
        { "5e3", -1 },     { "3600001", -1 },  { "99999999999h", -1 },
    };
    for (const auto &p : periods)
        QVERIFY2(parsePeriod(p.text) == p.ms, p.text);

    const struct
    {
        const char *text;
        const char *address; // nullptr: refused
        int port;
    } listens[] = {
        { "9184", "127.0.0.1", 9184 },
        { " 0.0.0.0:1 ", "0.0.0.0", 1 },
        { "192.168.001.20:65535", "192.168.1.20", 65535 },
        { "65536", nullptr, 0 },
        { "0", nullptr, 0 },
        { "256.0.0.1:9184", nullptr, 0 },
        { "10.0.0:9184", nullptr, 0 },
        { "[::1]:9184", nullptr, 0 },
        { "10.0.0.1:", nullptr, 0 },
        { ":9184", nullptr, 0 },
        { "", nullptr, 0 },
    };
    for (const auto &l : listens) {
        QString address;
        int port = 0;
        const bool ok = LoggerCommandLine::parseListenAddress(l.text, &address, &port);
        QVERIFY2(ok == (l.address != nullptr), l.text);
        if (ok)
            QVERIFY2(address == QLatin1String(l.address) && port == l.port, l.text);
    }
}

void TestLoggerOptions::configFile()
{
    const QString conf = write("logger.conf",
                               "# the pack in the shed\n"
                               "; and another comment\n"
                               "\n"
                               "port = /dev/ttyUSB0\n"
                               "address = 1-3\n"
                               "period = 5s\n"
                               "csv = \" /var/lib/arvex \"\n"
                               "json = yes\n"
                               "mqtt = mqtt://127.0.0.1:1883\n"
                               "ha-discovery = true\n"
                               "ha-prefix = hass\n"
                               "metrics = 0.0.0.0:9184\n"
                               "alert-spread = 120\n"
                               "alert-low-soc = 20 %\n");
    LoggerCommandLine::Result r = parse({ "--config", conf });
    QCOMPARE(r.action, Action::Run);
    QCOMPARE(r.options.port, QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(r.options.addresses, (QVector<int>{ 1, 2, 3 }));
    QCOMPARE(r.options.periodMs, 5000);
    QVERIFY(r.options.json);
    QCOMPARE(r.options.mqttUrl, QStringLiteral("mqtt://127.0.0.1:1883"));
    QCOMPARE(r.options.haPrefix, QStringLiteral("hass"));
    QCOMPARE(r.options.metricsAddress, QStringLiteral("0.0.0.0"));
    QCOMPARE(r.options.metricsPort, 9184);
    QCOMPARE(r.options.alertSpreadMv, 120);
    QCOMPARE(r.options.alertLowSocPercent, 20);

    // The command line wins over the file.
    r = parse({ "--config", conf, "--port", "ttyACM0", "--period", "300", "--alert-spread", "0" });
    QCOMPARE(r.options.alertSpreadMv, 0);
    QCOMPARE(r.options.alertLowSocPercent, 20);
    QCOMPARE(r.options.port, QStringLiteral("ttyACM0"));
    QCOMPARE(r.options.periodMs, 300);
    QCOMPARE(r.options.addresses.size(), 3);

    // What the file may not hold names its line.
    const struct
    {
        const char *text;
        const char *says;
    } bad[] = {
        { "port = a\nport = b\n", "line 2: port was given on line 1 already" },
        { "port a\n", "line 1: not \"key = value\"" },
        { "[logger]\nport = a\n", "line 1" },
        { "= a\n", "line 1" },
        { "port = \"a\n", "quoted whole" },
        { "port = a\ncolour = red\n", ":2: colour is not a setting" },
        { "port = a\nconfig = b\n", "only be given on the command line" },
        { "port = a\nonce = maybe\n", ":2: once 'maybe' is not true or false" },
        { "port = a\nbaud = 1200\n", ":2: baud '1200'" },
        { "port = a\nmqtt-user = me\n", ":2: mqtt-user needs --mqtt" },
        { "port = a\nalert-low-soc = low\n", ":2: alert-low-soc 'low' is not" },
    };
    for (const auto &b : bad) {
        const QString file = write("bad.conf", b.text);
        r = parse({ "--config", file });
        QCOMPARE(r.action, Action::Refuse);
        QVERIFY2(r.message.contains(QLatin1String(b.says)), qPrintable(r.message));
    }
}

void TestLoggerOptions::passwordFile()
{
    QString password, error;
    const QString good = write("good.pw", "s3cret pass\r\nsecond line\n");
    QVERIFY(QFile::setPermissions(good, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY2(LoggerCommandLine::readPasswordFile(good, &password, &error), qPrintable(error));
    QCOMPARE(password, QStringLiteral("s3cret pass"));

    // Readable or writable by anyone but its owner: no secret, refused.
    for (QFile::Permissions extra :
         { QFile::Permissions(QFile::ReadGroup), QFile::Permissions(QFile::ReadOther),
           QFile::Permissions(QFile::WriteOther) }) {
        const QString file = write("open.pw", "x\n");
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | extra));
        error.clear();
        QVERIFY(!LoggerCommandLine::readPasswordFile(file, &password, &error));
        QVERIFY2(error.contains("chmod 600") && !error.contains('\n'), qPrintable(error));
    }
    error.clear();
    QVERIFY(!LoggerCommandLine::readPasswordFile(dir.filePath("none.pw"), &password, &error));
    QVERIFY(error.contains("none.pw"));

    // A file given that cannot be used ends the run; the credential does not stand in for it.
    QTemporaryDir credentials;
    QFile credential(credentials.filePath("mqtt-password"));
    QVERIFY(credential.open(QIODevice::WriteOnly) && credential.write("cred\n") == 5);
    credential.close();
    QString from;
    error.clear();
    QVERIFY(!LoggerCommandLine::lookUpPassword(dir.filePath("open.pw"), credentials.path(), "env",
                                               &password, &from, &error));
    QVERIFY2(error.contains("chmod 600"), qPrintable(error));
    // A credential that is there but cannot be read says so.
    QVERIFY(credential.remove() && QDir(credentials.path()).mkdir("mqtt-password"));
    error.clear();
    QVERIFY(!LoggerCommandLine::lookUpPassword(QString(), credentials.path(), "env", &password,
                                               &from, &error));
    QVERIFY2(error.contains("mqtt-password"), qPrintable(error));
}

void TestLoggerOptions::passwordLookUp_data()
{
    QTest::addColumn<bool>("file"); // --mqtt-password-file given
    QTest::addColumn<QByteArray>("credential"); // null: no credentials folder; "-": none in it
    QTest::addColumn<QByteArray>("environment");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("from");

    const QByteArray none;
    QTest::newRow("the file first")
        << true << QByteArray("cred\n") << QByteArray("env") << "file pw"
        << "--mqtt-password-file";
    QTest::newRow("then the credential")
        << false << QByteArray("cred\n") << QByteArray("env") << "cred"
        << "the credential mqtt-password";
    QTest::newRow("credential without line end") << false << QByteArray("cred") << none << "cred"
                                                 << "the credential mqtt-password";
    QTest::newRow("blank credential: the unit's fallback")
        << false << QByteArray("\n") << QByteArray("env") << "env"
        << "ARVEX_MQTT_PASSWORD";
    QTest::newRow("empty credential") << false << QByteArray("") << QByteArray("env") << "env"
                                      << "ARVEX_MQTT_PASSWORD";
    QTest::newRow("no credential in the folder")
        << false << QByteArray("-") << QByteArray("env") << "env"
        << "ARVEX_MQTT_PASSWORD";
    QTest::newRow("no credentials folder") << false << none << QByteArray("env") << "env"
                                           << "ARVEX_MQTT_PASSWORD";
    QTest::newRow("nothing") << false << QByteArray("-") << none << ""
                             << "";
}

void TestLoggerOptions::passwordLookUp()
{
    QFETCH(bool, file);
    QFETCH(QByteArray, credential);
    QFETCH(QByteArray, environment);
    QFETCH(QString, password);
    QFETCH(QString, from);

    QTemporaryDir here;
    QString passwordFile;
    if (file) {
        passwordFile = here.filePath("pw");
        QFile f(passwordFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("file pw\n");
        f.close();
        QVERIFY(QFile::setPermissions(passwordFile, QFile::ReadOwner | QFile::WriteOwner));
    }
    QString credentials;
    if (!credential.isNull()) {
        credentials = here.filePath("credentials");
        QVERIFY(QDir().mkpath(credentials));
        if (credential != "-") {
            QFile f(credentials + "/mqtt-password");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(credential);
        }
    }
    QString got, source, error;
    QVERIFY2(LoggerCommandLine::lookUpPassword(passwordFile, credentials, environment, &got,
                                               &source, &error),
             qPrintable(error));
    QCOMPARE(got, password);
    QVERIFY2(from.isEmpty() ? source.isEmpty() : source.startsWith(from), qPrintable(source));
}

QTEST_GUILESS_MAIN(TestLoggerOptions)
#include "tst_loggeroptions.moc"

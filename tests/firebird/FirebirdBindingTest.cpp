/*
 * Tests how Firebird column and parameter types map to program values, against the fresh database
 * DatabaseTest provides. The tests cover types, sizes and round-tripped values across character
 * sets, how named parameters are found in SQL text, row counts including work inside execute
 * block, the fields an engine error carries, length limits on text, and readers whose cursor or
 * connection ends under them.
 */
#include "ExDatabaseError.h"
#include "ExIBConnection.h"
#include "ExTransGuard.h"
#include "TestDatabase.h"

using FirebirdBinding = DatabaseTest;

TEST_F(FirebirdBinding, ColumnTypesCharsetsSizesAndValuesRoundTrip)
{
    // One column of each kind the binding maps, with several character sets for text.
    Exec(*db, "create table tipos ("
              " vc varchar(10), ch char(5), cu char(4), oc char(4) character set octets, vo varchar(6) character set octets,"
              " asc_ varchar(8) character set ascii, iso varchar(6) character set iso8859_1 collate pt_br,"
              " win varchar(4) character set win1252,"
              " si smallint, i integer, bi bigint, n2 numeric(4,2), n4 numeric(18,4), n6 numeric(18,6),"
              " dp double precision, fl float, d date, t time, ts timestamp, b boolean,"
              " mt blob sub_type text, mb blob sub_type binary)");

    const QDateTime stamp(QDate(2026, 12, 12), QTime(14, 30, 15, 250));
    const QByteArray binary("\x00\x01\xfe\xff", 4);
    // "ação " is 5 characters, so the memo holds 100000 characters.
    const QString longText = QString("ação ").repeated(20000);  // past one blob segment
    Exec(*db, "insert into tipos values (:vc, :ch, :cu, :oc, :vo, :asc_, :iso, :win, :si, :i, :bi, :n2, :n4, :n6,"
              " :dp, :fl, :d, :t, :ts, :b, :mt, :mb)",
         {"Ação €", "ab", QString::fromUtf8("ç\xF0\x9F\x98\x80"), QByteArray("wxyz"), binary, "abc", "café", "pão", 7, -123456, qint64(9000000000LL),
          Currency::FromRaw(123400), Currency::FromRaw(92000000000000LL), Currency::FromRaw(12346), 2.5, 0.5,
          QDate(1858, 11, 17), QTime(23, 59, 59, 999), stamp, true, longText, binary});

    // nada checks a typed null, and uid checks a value the engine generates.
    auto q = Exec(*db, "select vc, ch, cu, oc, vo, asc_, iso, win, si, i, bi, n2, n4, n6, dp, fl, d, t, ts, b, mt, mb,"
                       " cast(null as integer) as nada, gen_uuid() as uid from tipos");
    ASSERT_FALSE(q->Eof());

    // Sizes of text columns here are four bytes per declared character, octets included:
    // varchar(10) gives 40 and char(4) gives 16. For BCD the size is the scale, 2 or 4.
    const struct
    {
        const char *Name;
        TExFieldType Type;
        int Size;
        TExValue Value;
    } expected[] = {
        {"VC", TExFieldType::ftString, 40, "Ação €"},
        {"CH", TExFieldType::ftFixedChar, 20, "ab   "},
        {"CU", TExFieldType::ftFixedChar, 16, QString::fromUtf8("ç\xF0\x9F\x98\x80  ")},  // a pair is one character
        {"OC", TExFieldType::ftBytes, 16, QByteArray("wxyz")},
        {"VO", TExFieldType::ftVarBytes, 24, binary},
        {"ASC_", TExFieldType::ftString, 32, "abc"},
        {"ISO", TExFieldType::ftString, 24, "café"},
        {"WIN", TExFieldType::ftString, 16, "pão"},
        {"SI", TExFieldType::ftSmallint, 0, 7},
        {"I", TExFieldType::ftInteger, 0, -123456},
        {"BI", TExFieldType::ftLargeint, 0, qint64(9000000000LL)},
        {"N2", TExFieldType::ftBCD, 2, Currency::FromRaw(123400)},
        {"N4", TExFieldType::ftBCD, 4, Currency::FromRaw(92000000000000LL)},
        {"N6", TExFieldType::ftFloat, 0, 1.2346},
        {"DP", TExFieldType::ftFloat, 0, 2.5},
        {"FL", TExFieldType::ftFloat, 0, 0.5},
        {"D", TExFieldType::ftDate, 0, QDate(1858, 11, 17)},
        {"T", TExFieldType::ftTime, 0, QTime(23, 59, 59, 999)},
        {"TS", TExFieldType::ftDateTime, 0, stamp},
        {"B", TExFieldType::ftBoolean, 0, true},
        {"MT", TExFieldType::ftMemo, 0, longText},
        {"MB", TExFieldType::ftBlob, 0, binary},
        {"NADA", TExFieldType::ftInteger, 0, TExValue()},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.Name);
        const int index = q->FieldIndex(e.Name);
        ASSERT_GE(index, 0);
        EXPECT_STREQ(FieldTypeName(q->Column(index).DataType), FieldTypeName(e.Type));
        EXPECT_EQ(q->Column(index).Size, e.Size);
        EXPECT_TRUE(q->Field(index) == e.Value) << q->Field(index).AsString().left(60).toStdString();
    }
    // A whole row read at once into slots in another order gives the same values.
    std::vector<TExRowSlot> targets;
    // The slots are reversed: with 24 fields, source 0 lands in destination 23, and so on down.
    for (int i = 0; i < q->FieldCount(); ++i)
        targets.push_back({i, q->FieldCount() - 1 - i});
    // Every slot is first filled with "antes", so any slot ReadRow failed to write would show up
    // in the comparison.
    std::vector<TExValue> row(targets.size(), TExValue(QStringLiteral("antes")));
    q->ReadRow(targets, row.data());
    for (const TExRowSlot &t : targets)
        EXPECT_TRUE(row[static_cast<size_t>(t.Dest)] == q->Field(t.Source)) << q->Column(t.Source).Alias.toStdString();
    // UID is left out of the table because its value changes on each run. Only its type and its
    // 16-byte size are fixed.
    const TExValue uuid = q->FieldByName("UID");
    ASSERT_TRUE(uuid.Holds<QByteArray>());
    EXPECT_EQ(uuid.Get<QByteArray>().size(), 16);
    q->Next();
    EXPECT_TRUE(q->Eof());
}

TEST_F(FirebirdBinding, NamedParametersFillEveryPositionAndCanBeSwitchedOff)
{
    auto q = db->CreateStatement("select cast(:a as integer) + cast(:A as integer) * 10 as r, ':a' as lit /* :b */ from rdb$database");
    // :a and :A count as two positions of one name. The quoted ':a' and the :b inside a comment
    // are not parameters.
    EXPECT_EQ(q->ParamCount(), 2);
    q->SetParamByName("a", 2);
    q->Open();
    // Setting "a" once fills both positions: 2 + 2 * 10 = 22.
    EXPECT_EQ(q->FieldByName("R").AsLargeInt(), 22);
    EXPECT_EQ(q->FieldByName("LIT").AsString(), ":a");
    EXPECT_THROW(q->SetParamByName("b", 1), EDatabaseError);

    const QString block = "execute block returns (r integer) as declare v integer = 2; begin r = :v * 3; suspend; end";
    auto off = db->CreateStatement();
    // With parameter checking off, :v is left for the engine as the block's own variable, so the
    // result is 2 * 3 = 6. With checking on, :v is taken as a parameter and Open fails.
    off->SetParamCheck(false);
    off->SetSQL(block);
    EXPECT_EQ(off->ParamCount(), 0);
    off->Open();
    EXPECT_EQ(off->Field(0).AsLargeInt(), 6);

    auto on = db->CreateStatement(block);
    EXPECT_EQ(on->ParamCount(), 1);  // ":v" taken for a parameter
    EXPECT_THROW(on->Open(), EDatabaseError);
}

TEST_F(FirebirdBinding, RowsAffectedCountsUpdatesDeletesAndWorkInsideExecuteBlock)
{
    Exec(*db, "create table r (id integer not null primary key, v integer)");
    for (int i = 1; i <= 5; ++i)
        Exec(*db, "insert into r values (:id, 0)", {i});

    auto q = db->CreateStatement("update r set v = 1 where id <= :n");
    q->SetParamByName("n", 3);
    q->Execute();
    // Five rows exist; ids 1 to 3 match. The delete then removes ids 4 and 5.
    EXPECT_EQ(q->RowsAffected(), 3);

    q->SetSQL("delete from r where id > 3");
    q->Execute();
    EXPECT_EQ(q->RowsAffected(), 2);

    q->SetParamCheck(false);
    q->SetSQL("execute block as begin"
              " update r set v = 2 where id = 1;"
              " delete from r where id = 2;"
              " insert into r values (10, 0);"
              " end");
    q->Execute();
    // The count sums every statement in the block: one update, one delete and one insert give 3.
    EXPECT_EQ(q->RowsAffected(), 3);

    q->SetSQL("update r set v = 9 where id = -1");
    q->Execute();
    EXPECT_EQ(q->RowsAffected(), 0);
}

TEST_F(FirebirdBinding, EngineErrorsCarryTheConnectionPrefixAndTheEngineCodes)
{
    Exec(*db, "create table u (id integer not null primary key)");
    Exec(*db, "insert into u values (1)");
    // A second insert of key 1 breaks the primary key.
    const DbError error = DbErrorOf([&] { Exec(*db, "insert into u values (1)"); });
    // The message starts with the connection class and the call, followed by CRLF, and then
    // carries the engine's text. GDSErrorCode and SQLCode carry the engine's codes.
    EXPECT_TRUE(error.Message.startsWith("TExIBConnection : Execute : \r\n")) << error.Message.toStdString();
    EXPECT_TRUE(error.Message.contains("violation of PRIMARY or UNIQUE KEY constraint"));
    EXPECT_EQ(error.GDSErrorCode, 335544665);
    EXPECT_EQ(error.SQLCode, -803);
    EXPECT_EQ(Scalar(*db, "select count(*) from u").AsLargeInt(), 1);
    EXPECT_THROW(Exec(*db, "select * from nao_existe"), EIBDatabaseError);
}

TEST_F(FirebirdBinding, StatementReturningARowLeavesItCurrent)
{
    Exec(*db, "create table g (id integer not null primary key, nome varchar(20))");
    // A statement with returning leaves its one row current and still reports it as affected.
    auto q = Exec(*db, "insert into g values (5, :nome) returning id, nome", {"ÁRVORE"});
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName("ID").AsLargeInt(), 5);
    EXPECT_EQ(q->FieldByName("NOME").AsString(), "ÁRVORE");
    EXPECT_EQ(q->RowsAffected(), 1);
}

TEST(TextColumnSize, FollowsTheCharacterSetsOfColumnAndConnection)
{
    const struct
    {
        int Size, Code;
        const char *CharSet;
        int Expected;
    } cases[] = {
        {50, 21, "UTF8", 200}, {200, 4, "UTF8", 200}, {60, 3, "UTF8", 80},  {16, 1, "UTF8", 64},
        {8, 2, "UTF8", 32},    {10, 0, "utf-8", 40},  {40, 4117, "UTF_8", 40}, {40, 4, "ISO8859_1", 10},
    };
    // The first argument is a byte size. The column's character set turns it into characters, and
    // the connection's turns those back into bytes. For example, 60 with code 3 gives 20
    // characters, which is 80 bytes under UTF8, and 40 with code 4 under ISO8859_1 gives 10.
    // "utf-8" and "UTF_8" are accepted like "UTF8".
    for (const auto &c : cases)
        EXPECT_EQ(TextColumnSize(c.Size, c.Code, c.CharSet), c.Expected) << c.Code << " " << c.CharSet;

    // An unknown column code, an unknown connection set, or an empty connection set each raise
    // their own message.
    EXPECT_EQ(ErrorOf<EDatabaseError>([] { TextColumnSize(10, 99, "UTF8"); }),
              "Não foi definido a quantidade de bytes por caractere do charset 99.");
    EXPECT_EQ(ErrorOf<EDatabaseError>([] { TextColumnSize(10, 4, "WIN1252"); }),
              "Não foi definido a quantidade de bytes por caractere do charset WIN1252.");
    EXPECT_EQ(ErrorOf<EDatabaseError>([] { TextColumnSize(10, 4117, ""); }),
              "Não é possível definir a quantidade de bytes por caractere de um charset vazio.");
}

TEST_F(FirebirdBinding, TextLongerThanAVarCharRaisesAndATextBlobTakesItWhole)
{
    Exec(*db, "create table longos (id integer not null primary key, curto varchar(20), longo varchar(8191),"
              " memo blob sub_type text)");
    const struct
    {
        const char *Column;
        int Characters;
        bool Stored;
    } cases[] = {
        // 65,546 bytes once had their 16-bit length wrapped to 10, which fits the column.
        {"curto", 32766, false}, {"curto", 65546, false}, {"longo", 32766, false},
        {"longo", 65546, false}, {"memo", 32766, true},   {"memo", 65546, true},
    };
    int id = 0;
    for (const auto &c : cases) {
        ++id;
        // The text ends in "fim!", so a value cut short anywhere would fail the comparison.
        const QString text = QString(QLatin1Char('x')).repeated(c.Characters - 4) + QStringLiteral("fim!");
        const QString insert = QStringLiteral("insert into longos (id, %1) values (:id, :texto)").arg(c.Column);
        if (!c.Stored) {
            EXPECT_THROW(Exec(*db, insert, {id, text}), EDatabaseError) << c.Column << " " << c.Characters;
            // After a refused insert the row must be absent, not stored with a shortened value.
            EXPECT_EQ(Scalar(*db, "select count(*) from longos where id = :id", {id}).AsLargeInt(), 0);
            continue;
        }
        Exec(*db, insert, {id, text});
        const QString back =
            Scalar(*db, QStringLiteral("select %1 from longos where id = :id").arg(c.Column), {id}).AsString();
        EXPECT_EQ(back.size(), c.Characters) << c.Column;
        EXPECT_TRUE(back == text) << c.Column << " " << c.Characters;
    }
}

TEST_F(FirebirdBinding, TheLimitOfATextParameterIsNamedInPortuguese)
{
    try {
        // 40000 characters pass the 32765-byte limit of a text parameter. The message names the
        // parameter texto.
        Exec(*db, "select cast(:texto as varchar(10)) from rdb$database", {QString(QLatin1Char('a')).repeated(40000)});
        FAIL() << "no error";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains("excede o limite de 32765 bytes")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("parâmetro texto")) << e.Message().toStdString();
    }
}

TEST_F(FirebirdBinding, ReaderWhoseCursorIsClosedByAHardCommitRaisesInsteadOfStopping)
{
    // Without commit retain, the commit in the block below ends the transaction the reader's
    // cursor belongs to.
    db->SetCommitRetain(false);
    Exec(*db, "create table r3 (id integer not null primary key)");
    for (int i = 1; i <= 3; ++i)
        Exec(*db, "insert into r3 values (:id)", {i});

    auto reader = Exec(*db, "select id from r3 order by id");
    ASSERT_FALSE(reader->Eof());
    EXPECT_EQ(reader->Field(0).AsLargeInt(), 1);
    {
        TExTransGuard unit(*db);
        Exec(*db, "update r3 set id = id where id = 1");
        unit.Commit();  // a hard commit ends the reader's transaction
    }
    int read = 1;
    try {
        for (reader->Next(); !reader->Eof(); reader->Next())
            ++read;
        FAIL() << "the loop ended quietly after " << read << " of 3 rows";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "O cursor foi fechado pelo fim da transação ou da conexão antes do fim da leitura.");
        EXPECT_EQ(e.SQL(), "select id from r3 order by id");
    }
    // The very first Next raised, so no further row was counted.
    EXPECT_EQ(read, 1);

    // Reading it again from the start is ordinary work.
    reader->Open();
    int again = 0;
    for (; !reader->Eof(); reader->Next())
        ++again;
    EXPECT_EQ(again, 3);
}

TEST_F(FirebirdBinding, ReaderWhoseConnectionClosesUnderItRaises)
{
    Exec(*db, "create table r4 (id integer)");
    Exec(*db, "insert into r4 values (1)");
    auto reader = Exec(*db, "select id from r4");
    ASSERT_FALSE(reader->Eof());
    db->Close();
    // While the connection is closed, both Next and Eof raise.
    EXPECT_THROW(reader->Next(), EDatabaseError);
    EXPECT_THROW(reader->Eof(), EDatabaseError);
    reader->Close();
    // Once the reader has closed itself, Eof answers true without raising.
    EXPECT_TRUE(reader->Eof());  // closed by its reader: simply at the end
}

TEST_F(FirebirdBinding, EngineErrorCarriesTheSQLForTheLogButNotInItsMessage)
{
    // The log must be on for the SQL line below to be written.
    db->SetLogActive(true);
    const QString sql = QStringLiteral("select * from tabela_inexistente where senha = :segredo");
    try {
        Exec(*db, sql, {QStringLiteral("valor-secreto")});
        FAIL() << "no error";
    } catch (const EIBDatabaseError &e) {
        // The failing SQL travels on the exception for the log but is kept out of its message.
        EXPECT_EQ(e.SQL(), sql);
        EXPECT_FALSE(e.Message().contains(QStringLiteral("tabela_inexistente where")));
    }
    const QString text = m_dir.ReadFile(QStringLiteral("Database.log"));
    EXPECT_TRUE(text.contains(QStringLiteral("HandleDatabaseError SQL: ") + sql)) << text.toStdString();
    // Only the SQL text is logged, never the parameter value bound to it.
    EXPECT_FALSE(text.contains(QStringLiteral("valor-secreto")));
}

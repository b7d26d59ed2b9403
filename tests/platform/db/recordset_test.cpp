// Record sets and the value helpers.

#include "DbTestUtil.h"

using namespace dbtest;

namespace {

// Each test passes its own Folder, so every test gets a fresh database file named a.mdb holding
// only this table.
std::unique_ptr<db::Database> registerDb(const Folder& dir)
{
    auto d = createDb(dir.file(QStringLiteral("a.mdb")));
    // The column names mix upper and lower case on purpose, so that the tests can reach them by
    // other spellings. The text columns use the ES collation.
    d->executeScript(QStringLiteral(
        "CREATE TABLE CNV_Contribuyentes (con_i_cuit INTEGER PRIMARY KEY, con_vc_RazonSoc TEXT COLLATE ES,"
        " con_dt_FecInic TEXT, con_f_Importe REAL, con_vc_Nota TEXT COLLATE ES)"));
    return d;
}

}  // namespace

TEST(DbRecordset, ValuesByAnySpellingWithNullDistinctFromEmpty)
{
    Folder dir;
    auto d = registerDb(dir);
    const QString insert = QStringLiteral("INSERT INTO CNV_Contribuyentes VALUES (?, ?, ?, ?, ?)");
    // textValue trims the outer blanks of " Ñandú SA ", so the stored value is "Ñandú SA". It
    // turns the all-blank "   " into Null, which is checked below. dateValue binds the date as its
    // ISO text.
    d->execute(insert, {qint64(20123456786), db::textValue(QStringLiteral(" Ñandú SA ")),
                        db::dateValue(QDate(2024, 2, 29)), 1234.56, db::textValue(QStringLiteral("   "))});
    // This row binds a plain QDate, a null QVariant for the REAL column and an empty QString. The
    // empty QString is stored as empty text, not Null, which is checked on the second row.
    d->execute(insert, {qint64(30500010912), QStringLiteral("Beta"), QDate(1999, 12, 31), QVariant(), QStringLiteral("")});

    // The table and column names are spelled in a different case in the SQL. ORDER BY puts
    // 20123456786 before 30500010912.
    auto rs = d->query(QStringLiteral("SELECT * FROM cnv_contribuyentes ORDER BY CON_I_CUIT"));
    // recordCount is known before any move, and it counts both inserted rows.
    ASSERT_EQ(rs.recordCount(), 2);
    ASSERT_FALSE(rs.eof());
    // value() finds the field whatever the case of the name. Each of the three spellings must
    // reach the same column.
    for (const char* name : {"con_i_cuit", "CON_I_CUIT", "Con_I_Cuit"}) {
        const QVariant v = rs.value(QString::fromLatin1(name));
        // The INTEGER column comes back as LongLong. 20123456786 is larger than 2147483647, so
        // narrowing it to int would lose it.
        EXPECT_EQ(v.typeId(), QMetaType::LongLong) << name;
        EXPECT_EQ(v.toLongLong(), 20123456786) << name;
    }
    EXPECT_EQ(rs.integer(QStringLiteral("con_i_cuit")), 20123456786);
    EXPECT_EQ(rs.text(QStringLiteral("CON_VC_RAZONSOC")), QStringLiteral("Ñandú SA"));
    EXPECT_EQ(rs.date(QStringLiteral("con_dt_fecinic")), QDate(2024, 2, 29));
    // The raw value is the stored ISO text. date() parses that same text into a QDate.
    EXPECT_EQ(rs.value(QStringLiteral("con_dt_fecinic")).toString(), QStringLiteral("2024-02-29"));
    EXPECT_EQ(rs.value(QStringLiteral("con_f_importe")).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(rs.real(QStringLiteral("con_f_importe")), 1234.56);
    // The blank note went in through textValue and became Null. text() reads it as a null QString.
    EXPECT_TRUE(rs.isNull(QStringLiteral("con_vc_nota")));
    EXPECT_EQ(rs.text(QStringLiteral("con_vc_nota")), QString());

    rs.moveNext();
    ASSERT_FALSE(rs.eof());
    // On the second row the note was an empty QString. It is stored as empty text, so it is not
    // Null.
    EXPECT_FALSE(rs.isNull(QStringLiteral("con_vc_nota")));
    EXPECT_EQ(rs.value(QStringLiteral("con_vc_nota")).toString(), QString());
    EXPECT_EQ(rs.date(QStringLiteral("con_dt_fecinic")), QDate(1999, 12, 31));  // a QDate value is bound as ISO text
    EXPECT_TRUE(rs.isNull(QStringLiteral("con_f_importe")));
    // real() on a Null column gives 0.0.
    EXPECT_EQ(rs.real(QStringLiteral("con_f_importe")), 0.0);

    // Dates stored as ISO text compare and order as dates.
    auto later = d->query(QStringLiteral("SELECT con_i_cuit FROM CNV_Contribuyentes WHERE con_dt_FecInic > ?"),
                          {db::dateValue(QDate(2000, 1, 1))});
    // Compared as text, "2024-02-29" is greater than "2000-01-01" and "1999-12-31" is not, so only
    // the first row passes.
    ASSERT_EQ(later.recordCount(), 1);
    EXPECT_EQ(later.integer(QStringLiteral("con_i_cuit")), 20123456786);
}

TEST(DbRecordset, NoCurrentRowAndUnknownFieldRaise)
{
    Folder dir;
    auto d = registerDb(dir);
    // Only the key is given, so every other column of this row is Null.
    d->execute(QStringLiteral("INSERT INTO CNV_Contribuyentes (con_i_cuit) VALUES (1)"));

    auto rs = d->query(QStringLiteral("SELECT con_i_cuit, con_vc_RazonSoc FROM CNV_Contribuyentes"));
    try {
        // A field not in the select list throws db::Exception with UnknownField.
        rs.value(QStringLiteral("con_vc_nada"));
        ADD_FAILURE();
    } catch (const db::Exception& e) {
        EXPECT_EQ(e.error().number, db::err::UnknownField);
    }
    // The error number is still readable through currentError after the exception has been caught.
    EXPECT_EQ(db::currentError().number, db::err::UnknownField);
    // The set has one row, so a single moveNext reaches eof.
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    try {
        // Reading any field at eof throws NoCurrentRow, even for a field that exists.
        rs.value(QStringLiteral("con_i_cuit"));
        ADD_FAILURE();
    } catch (const db::Exception& e) {
        EXPECT_EQ(e.error().number, db::err::NoCurrentRow);
    }
    EXPECT_EQ(dbtest::lastErrorNumber(), db::err::NoCurrentRow);
    // moveFirst rewinds from eof, so the row can be read again.
    rs.moveFirst();
    EXPECT_EQ(rs.integer(QStringLiteral("con_i_cuit")), 1);

    // No row has key 2. The empty set is both eof and bof, but "*" still reports the table's five
    // fields.
    auto none = d->query(QStringLiteral("SELECT * FROM CNV_Contribuyentes WHERE con_i_cuit = ?"), {2});
    EXPECT_TRUE(none.eof());
    EXPECT_TRUE(none.bof());
    EXPECT_EQ(none.recordCount(), 0);
    EXPECT_EQ(none.fieldCount(), 5);
    EXPECT_THROW(none.value(QStringLiteral("con_i_cuit")), db::Exception);
    EXPECT_EQ(dbtest::lastErrorNumber(), db::err::NoCurrentRow);
}

// Names with letters beyond plain ASCII, names given twice (the first answers) and a query whose
// "*" reads other columns once the table changed: the statement kept for its text gives the new
// names.
TEST(DbRecordset, NamesOfEveryKindAndNamesThatChangeWithTheSchema)
{
    Folder dir;
    auto d = registerDb(dir);
    // The quoted column name holds the non-ASCII letter Ñ.
    d->executeScript(QStringLiteral("CREATE TABLE CNV_DecAnual (\"DecAn_i_Año\" INTEGER, x INTEGER)"));
    d->execute(QStringLiteral("INSERT INTO CNV_DecAnual VALUES (2025, 7)"));
    d->execute(QStringLiteral("INSERT INTO CNV_Contribuyentes (con_i_cuit, con_vc_RazonSoc) VALUES (1, 'A')"));

    // Two select items share the name Dos/dos. A lookup by that name reads x, the first of them,
    // giving 7 and not 8.
    auto rs = d->query(QStringLiteral("SELECT \"DecAn_i_Año\", x AS Dos, x + 1 AS dos FROM CNV_DecAnual"));
    struct Case { const char* nombre; QVariant valor; } cases[] = {
        {"DecAn_i_Año", 2025}, {"DECAN_I_AÑO", 2025}, {"decan_i_año", 2025}, {"dos", 7}, {"DOS", 7}, {"Dos", 7},
    };
    // Lookup ignores case for non-ASCII letters too, so Ñ and ñ match each other.
    for (const Case& c : cases) EXPECT_EQ(rs.value(QString::fromUtf8(c.nombre)), c.valor) << c.nombre;
    // Case is ignored but the tilde is not, so "Ano" does not find "Año".
    EXPECT_THROW(rs.value(QStringLiteral("DecAn_i_Ano")), db::Exception);
    // fieldName gives back each name exactly as the query spelled it.
    EXPECT_EQ(rs.fieldName(2), QStringLiteral("dos"));

    const QString todo = QStringLiteral("SELECT * FROM CNV_Contribuyentes");
    EXPECT_EQ(d->query(todo).fieldCount(), 5);
    // The new column has default 3. The row that already exists reads 3 from it.
    d->executeScript(QStringLiteral("ALTER TABLE CNV_Contribuyentes ADD COLUMN con_i_Veska INTEGER DEFAULT 3"));
    auto despues = d->query(todo);
    ASSERT_EQ(despues.fieldCount(), 6);
    EXPECT_EQ(despues.fieldName(5), QStringLiteral("con_i_Veska"));
    EXPECT_EQ(despues.integer(QStringLiteral("CON_I_VESKA")), 3);
    EXPECT_EQ(despues.text(QStringLiteral("con_vc_razonsoc")), QStringLiteral("A"));
}

TEST(DbValues, TextValueFollowsTheSqlTextRules)
{
    struct Case {
        QString in;
        bool trim;
        QVariant out;
    };
    // The bar becomes a blank, so " | " turns into three blanks. A text that is empty or all
    // blanks gives Null whether trim is set or not. In "| |" the bars become blanks only after
    // that check, so trimming leaves an empty text and not Null.
    const Case cases[] = {
        {QStringLiteral("O'Brien | Hijos"), true, QStringLiteral("O'Brien   Hijos")},
        {QStringLiteral("  a b  "), true, QStringLiteral("a b")},
        {QStringLiteral("  a b  "), false, QStringLiteral("  a b  ")},
        {QStringLiteral("   "), true, QVariant()},
        {QStringLiteral("   "), false, QVariant()},
        {QString(), true, QVariant()},
        {QStringLiteral("| |"), true, QStringLiteral("")},  // not blank before the bars go: an empty text
        {QStringLiteral("\tx\t"), true, QStringLiteral("\tx\t")},  // only blanks are trimmed
    };
    for (const Case& c : cases) {
        const QVariant v = db::textValue(c.in, c.trim);
        // Null and empty text both give an empty toString(), so nullness is compared on its own
        // first.
        EXPECT_EQ(v.isNull(), c.out.isNull()) << c.in.toStdString();
        if (!c.out.isNull()) {
            EXPECT_EQ(v.toString(), c.out.toString()) << c.in.toStdString();
        }
    }
    // An invalid date gives Null.
    EXPECT_TRUE(db::dateValue(QDate()).isNull());
    EXPECT_EQ(db::dateValue(QDate(2024, 1, 5)).toString(), QStringLiteral("2024-01-05"));
    // Every date as the ISO text of the date, at the edges of four-digit years too.
    for (const QDate& f : {QDate(1, 1, 1), QDate(999, 12, 31), QDate(1752, 9, 14), QDate(2000, 2, 29), QDate(9999, 12, 31),
                           QDate(10000, 1, 1), QDate(-5, 3, 1)})
        EXPECT_EQ(db::dateValue(f), QVariant(f.toString(Qt::ISODate))) << f.toString().toStdString();
    // This walks one day at a time from 1899-12-25 to 1901-01-09, across 1900-02-28 and
    // 1900-03-01, with no February 29 in between. ASSERT stops at the first mismatch.
    for (QDate f(1899, 12, 25); f < QDate(1901, 1, 10); f = f.addDays(1))
        ASSERT_EQ(db::dateValue(f).toString(), f.toString(Qt::ISODate));
    EXPECT_EQ(db::toDate(QStringLiteral("2024-01-05")), QDate(2024, 1, 5));
    EXPECT_FALSE(db::toDate(QVariant()).isValid());
    // Text in any form other than ISO yields an invalid date.
    EXPECT_FALSE(db::toDate(QStringLiteral("05/01/2024")).isValid());
}

TEST(DbValues, QuotedTextTravelsAsABoundValue)
{
    Folder dir;
    auto d = registerDb(dir);
    // The stored text is the transformed "O'Brien   Hijos". The apostrophe travels bound, so it
    // needs no quoting in the SQL.
    d->execute(QStringLiteral("INSERT INTO CNV_Contribuyentes (con_i_cuit, con_vc_RazonSoc) VALUES (?, ?)"),
               {1, db::textValue(QStringLiteral("O'Brien | Hijos"))});
    // The bound search value is the stored form, so the match shows how the text was saved.
    auto rs = d->query(QStringLiteral("SELECT con_i_cuit, con_vc_RazonSoc FROM CNV_Contribuyentes WHERE con_vc_RazonSoc = ?"),
                       {QStringLiteral("O'Brien   Hijos")});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text(QStringLiteral("con_vc_razonsoc")), QStringLiteral("O'Brien   Hijos"));
}

TEST(DbValues, TypedValuesAreStoredAsTheSameQVariantsAre)
{
    Folder dir;
    auto d = createDb(dir.file(QStringLiteral("a.mdb")));
    // Column v has no declared type, so it keeps the storage class of whatever was bound. typeof()
    // reports that class.
    d->executeScript(QStringLiteral("CREATE TABLE t (k INTEGER, lado TEXT, v)"));
    const QString insert = QStringLiteral("INSERT INTO t (k, lado, v) VALUES (?, ?, ?)");
    // nulo is a null QString, and vacio is an empty QString that is not null.
    const QString nulo, vacio(QStringLiteral("")), ene(QStringLiteral("Ñandú | O'Brien")), lado(QStringLiteral("run"));
    const QVariant vNulo, vTexto(ene), vFecha(QDate(2024, 2, 29)), vReal(1234.56), vEntero(qint64(20123456786));
    struct Caso {
        QVariant comoVariant;
        // Each case builds the same value twice, once as a QVariant for execute and once as a
        // db::Value for run.
        db::Value comoValue;
    };
    const Caso casos[] = {
        {QVariant(), db::Value()},
        {7, 7},
        {qint64(20123456786), qint64(20123456786)},
        {-0.01, -0.01},
        {1234.56, 1234.56},
        {ene, ene},
        {vacio, vacio},
        {nulo, nulo},  // a null QString is the empty text, not Null
        {vNulo, vNulo},
        {vTexto, vTexto},
        {vFecha, vFecha},
        {vReal, vReal},
        {vEntero, vEntero},
    };
    // The same kept statement runs both ways in turn, so a value left bound by one run would show.
    for (int k = 0; k < int(std::size(casos)); ++k) {
        // The execute row is keyed by k and marked "execute" in lado.
        ASSERT_TRUE(d->execute(insert, {k, QStringLiteral("execute"), casos[k].comoVariant}));
        const db::Value valores[] = {k, lado, casos[k].comoValue};
        // The run row carries the same k, marked "run", so the two rows can be joined.
        ASSERT_TRUE(d->run(insert, valores));
    }
    // The self-join pairs the execute row and the run row of each k. quote() gives the stored
    // literal, so the text and its storage class can both be compared.
    const auto rs = d->query(QStringLiteral("SELECT a.k, typeof(a.v) AS tipo, quote(a.v) AS valor, typeof(b.v) AS tipoRun, "
                                            "quote(b.v) AS valorRun FROM t a JOIN t b ON a.k = b.k AND a.lado = 'execute' "
                                            "AND b.lado = 'run' ORDER BY a.k"));
    ASSERT_EQ(rs.recordCount(), int(std::size(casos)));
    // These are indexed by k. quote() doubles the apostrophe, as in 'O''Brien'. Both a null and an
    // empty QString give '', and the QDate is stored as its ISO text.
    const QStringList esperados = {
        "null NULL",        "integer 7",       "integer 20123456786", "real -0.01",
        "real 1234.56",     "text 'Ñandú | O''Brien'", "text ''",     "text ''",
        "null NULL",        "text 'Ñandú | O''Brien'", "text '2024-02-29'", "real 1234.56",
        "integer 20123456786"};
    // rs is const, so a copy is needed to walk the rows with moveNext.
    for (auto r = rs; !r.eof(); r.moveNext()) {
        const int k = int(r.integer(QStringLiteral("k")));
        EXPECT_EQ(r.text(QStringLiteral("tipo")) + QLatin1Char(' ') + r.text(QStringLiteral("valor")), esperados.at(k)) << k;
        EXPECT_EQ(r.text(QStringLiteral("tipoRun")), r.text(QStringLiteral("tipo"))) << k;
        EXPECT_EQ(r.text(QStringLiteral("valorRun")), r.text(QStringLiteral("valor"))) << k;
    }

    // A run with more or fewer values than the statement's marks fails and stores nothing.
    const db::Value dos[] = {99, lado};
    // With OnError::Ignore a wrong count returns false. With the default it throws.
    EXPECT_FALSE(d->run(insert, dos, db::OnError::Ignore));
    EXPECT_THROW(d->run(insert, dos), db::Exception);
    // A count of 0 shows that neither failed run stored a row.
    EXPECT_EQ(d->query(QStringLiteral("SELECT count(*) AS n FROM t WHERE k = 99")).integer(QStringLiteral("n")), 0);
}

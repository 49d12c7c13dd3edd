/*
 * Loads one attendance's nursing day into an editable grid and stores each hour as it is posted.
 * Button1Click gets the attendance and hands it to abreDia, which opens BalancoHidr for the date
 * in DateTimePicker and calls CriaHorasBalanco when the day is empty. CriaHorasBalanco reads Cps
 * and the same date field, so Cps must be set before it runs. Typed amounts go from the grid
 * through xBalancoHidr to BalancoHidr, whose afterPost commits and rereads the row.
 */
#include "nursing/Balanco.h"

#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "data/Acessos.h"
#include "data/U_SGBD.h"
#include "inpatient/OcupLeito.h"
#include "inpatient/RegistroInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"

namespace balancohidr {
namespace {

// The amount columns in the grid's order (PARCIAL, computed by the database, is never written).
QStringList colunasValores()
{
    // Gives 22 names, SORO1 to SGCOLETA. The constructor uses the list for both the written
    // columns and the grid, so a name added here must exist in BALANCOHIDR.
    QStringList c;
    for (int i = 1; i <= 5; ++i) c << QStringLiteral("SORO%1").arg(i);
    for (int i = 1; i <= 3; ++i) c << QStringLiteral("AMINAS%1").arg(i);
    for (int i = 1; i <= 3; ++i) c << QStringLiteral("SEDA%1").arg(i);
    c << QStringLiteral("DIETA1") << QStringLiteral("DIETA2");
    for (int i = 1; i <= 3; ++i) c << QStringLiteral("ANTIBIO%1").arg(i);
    c << QStringLiteral("DIURESE") << QStringLiteral("VOMITO") << QStringLiteral("DRENO") << QStringLiteral("SGEV")
      << QStringLiteral("SGDRENO") << QStringLiteral("SGCOLETA");
    return c;
}

}  // namespace
}  // namespace balancohidr

TBalanco::TBalanco(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Balanco"));
    setWindowTitle(QStringLiteral("Balanço Hídrico e Hemoterápico (em ml)"));
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Buscar Paciente"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    DateTimePicker = new QDateEdit(QDate::currentDate(), this);
    DateTimePicker->setObjectName(QStringLiteral("DateTimePicker"));
    DateTimePicker->setCalendarPopup(true);
    DateTimePicker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    Label1 = new QLabel(QStringLiteral("Nome Paciente"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("font-weight: bold;"));
    topo->addWidget(Button1);
    topo->addWidget(DateTimePicker);
    topo->addWidget(Label1, 1);
    raiz->addLayout(topo);

    TSGBD& s = *SGBD();
    BalancoHidr = new db::DataSet(s.Fatura, s.TransFatura, this);
    BalancoHidr->setObjectName(QStringLiteral("BalancoHidr"));
    BalancoHidr->setSql(QStringList{QStringLiteral("select * from balancohidr"), QStringLiteral("WHERE (CPS = :CPS) AND"),
                                    QStringLiteral("(DATAHORA >= :DATA1 AND DATAHORA <= :DATA2)"), QStringLiteral("ORDER BY DATAHORA")});
    const QStringList colunas = QStringList{QStringLiteral("INDICE"), QStringLiteral("DATAHORA"), QStringLiteral("CPS")} +
                                balancohidr::colunasValores();
    registro::comandos(BalancoHidr, QStringLiteral("BALANCOHIDR"), QStringLiteral("INDICE"), colunas);
    // Rereads one row by its key; the refresh in afterPost relies on it to show the new PARCIAL
    // without reopening the whole day.
    BalancoHidr->setRefreshSql(QStringLiteral("SELECT * FROM BALANCOHIDR WHERE INDICE = :INDICE"));
    // Only the display drops the date. The value keeps it, which matters because hours after
    // midnight fall on the next calendar day.
    BalancoHidr->addField(QStringLiteral("DATAHORA"))->displayFormat = QStringLiteral("hh:mm");
    // The day's rows are its hours: none is added nor removed in the grid.
    BalancoHidr->beforeInsert = [this](db::DataSet&) {
        if (!m_criando) db::abort();
    };
    BalancoHidr->beforeDelete = [](db::DataSet&) { db::abort(); };
    BalancoHidr->beforeEdit = [this](db::DataSet&) { ExigeDireito(this, "ALTERAR"); };
    // A stored hour is kept at once, with its balance read back from the database.
    BalancoHidr->afterPost = [](db::DataSet& ds) {
        // The commit comes first, so the hour is already stored if the reread fails. Retaining
        // keeps the transaction context, so the open grid can go on being used.
        ds.transaction()->commitRetaining();
        ds.refresh();
    };
    xBalancoHidr = new db::DataSource(BalancoHidr, this);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(xBalancoHidr);
    DBGrid1->setEditable(true);
    QList<ui::GridColumn> grade{{QStringLiteral("DATAHORA"), QStringLiteral("Hora"), 48}};
    for (const QString& c : balancohidr::colunasValores()) grade.append({c, c, 62});
    grade.append({QStringLiteral("PARCIAL"), QStringLiteral("PARCIAL"), 70});
    DBGrid1->setColumns(grade);
    // The hour identifies the row and PARCIAL comes from the database, so neither may be typed
    // over.
    DBGrid1->setFieldReadOnly(QStringLiteral("DATAHORA"), true);
    DBGrid1->setFieldReadOnly(QStringLiteral("PARCIAL"), true);
    raiz->addWidget(DBGrid1, 1);
    // Database calls below can throw, and Qt does not support exceptions leaving a slot, hence the
    // guarded wrapper.
    connect(Button1, &QPushButton::clicked, this, ui::guarded([this] { Button1Click(); }));
}

TBalanco::~TBalanco()
{
    // Cuts the signals towards this widget while it is still whole, before the base class
    // destructor runs.
    if (xBalancoHidr) xBalancoHidr->disconnect(this);
}

// Hours before 06:00 belong to the previous date's nursing day: 02:00 on 11 March is part of 10
// March.
QDateTime TBalanco::inicioDoDia(const QDate& dia) { return QDateTime(dia, QTime(6, 0)); }

// Adding a calendar day carries over month ends: 31 January gives 1 February at 06:00.
QDateTime TBalanco::fimDoDia(const QDate& dia) { return QDateTime(dia.addDays(1), QTime(6, 0)); }

void TBalanco::Button1Click()
{
    double cps = 0;
    if (escolheNoMapa) {
        cps = escolheNoMapa();
    } else {
        auto* mapa = ui::dialogoProprio<TOcupLeito>(this);
        // Cleared before the dialog runs, so if no bed is chosen cps stays 0 and the test below
        // leaves the day on screen untouched.
        mapa->Codigocps = 0;
        mapa->exec();
        cps = mapa->Codigocps;
    }
    if (cps <= 0) return;
    abreDia(cps);
}

void TBalanco::abreDia(double cps)
{
    // A pending hour is stored before another day is read.
    if (BalancoHidr->active() && (BalancoHidr->state() == db::State::Edit || BalancoHidr->state() == db::State::Insert))
        BalancoHidr->post();
    // Set only after the pending post: if that post throws, Cps still matches the rows shown.
    Cps = cps;
    const QDate dia = DateTimePicker->date();
    // The parameters take effect when the select runs again, so the set is closed, given its new
    // values and reopened.
    BalancoHidr->close();
    BalancoHidr->setParam(QStringLiteral("CPS"), Cps);
    BalancoHidr->setParam(QStringLiteral("DATA1"), inicioDoDia(dia));
    BalancoHidr->setParam(QStringLiteral("DATA2"), fimDoDia(dia));
    BalancoHidr->open();
    // The right is tested here first, so a user without INCLUIR sees an empty grid instead of
    // being stopped by ExigeDireito in CriaHorasBalanco.
    if (BalancoHidr->isEmpty() && DireitoNaJanela(this, "INCLUIR")) CriaHorasBalanco();
    db::Query nome(SGBD()->Fatura, SGBD()->TransFatura);
    nome.setSql(QStringLiteral("SELECT P.A_NOME FROM CPS1 C JOIN PACIENTE P ON P.CODIGOPAC = C.CODIGOPAC WHERE C.CODIGOCPS = :CPS"));
    nome.setParam(QStringLiteral("CPS"), Cps);
    nome.open();
    // With no patient found the label returns to its initial text, so the previous patient's name
    // never stays above another's rows.
    Label1->setText(nome.isEmpty() ? QStringLiteral("Nome Paciente") : nome.field(0)->asString().trimmed());
}

void TBalanco::CriaHorasBalanco()
{
    // Checked again because this method is public and can be called without going through abreDia.
    ExigeDireito(this, "INCLUIR");
    TSGBD& s = *SGBD();
    const QDateTime inicio = inicioDoDia(DateTimePicker->date());
    // Matching on the attendance and hour: a day another station has just made is not made twice.
    db::Query grava(s.Fatura, s.TransFatura);
    // Only the attendance and hour are written, so a row that already exists keeps the amounts
    // typed into it.
    grava.setSql(QStringLiteral("UPDATE OR INSERT INTO BALANCOHIDR (CPS, DATAHORA) VALUES (:CPS, :DATAHORA) MATCHING (CPS, DATAHORA)"));
    // The 24 hours in one unit: all of them are stored, or none.
    s.TransFatura->beginUnit();
    bool guardou = false;
    try {
        // h = 0 gives 06:00 of the picked date, h = 18 gives 00:00 of the next day and h = 23
        // gives 05:00, the last hour.
        for (int h = 0; h < 24; ++h) {
            grava.setParam(QStringLiteral("CPS"), Cps);
            grava.setParam(QStringLiteral("DATAHORA"), inicio.addSecs(3600 * h));
            grava.execSQL();
        }
        // Set before the commit, so an exception from endUnit(true) does not make the handler end
        // the same unit a second time. A failure inside the loop leaves it false and the unit is
        // undone.
        guardou = true;
        s.TransFatura->endUnit(true);
    } catch (...) {
        if (!guardou) s.TransFatura->endUnit(false);
        throw;
    }
    // The rows were written by a separate query, so BalancoHidr must be reopened to see them; it
    // reuses the parameters abreDia set.
    BalancoHidr->close();
    BalancoHidr->open();
}

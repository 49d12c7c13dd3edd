/*
 * Lists the materials and medicines lines of one treatment in a period, then either moves that
 * period to another treatment or stamps one date or hour on the listed lines. setCPS has to run
 * before the dialog is used, since it sets the admission and fills the combos the listing reads.
 * The listing fills the grid and three parallel lists (key, date, hour); the date and hour changes
 * work on those lists, while the transfer hands the period itself to a stored procedure. The
 * transftrat functions hold the widgets and the writing that the procedure dialog shares, with
 * INTER3 in place of INTER32.
 */
#include "attendance/TransfTrat.h"

#include <QtCore/QLocale>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include "data/DadosInternacao.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

QPushButton* transfTratBotao(QWidget* dono, const char* nome, const char* texto)
{
    auto* b = new QPushButton(QString::fromUtf8(texto), dono);
    b->setObjectName(QLatin1String(nome));
    // A push button in a QDialog is auto-default unless told otherwise, so without this Enter in
    // an hour field could press one of them, the transfer included.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* transfTratHora(QWidget* dono, const char* nome, const char* hora)
{
    auto* e = new QLineEdit(dono);
    e->setObjectName(QLatin1String(nome));
    // The mask fixes digits and colon but not the range: "27:10" can be typed. Whoever reads the
    // field has to go through transftrat::hora and test isValid().
    e->setInputMask(QStringLiteral("90:00;_"));
    e->setText(QLatin1String(hora));
    e->setMaximumWidth(60);
    return e;
}

QDateEdit* transfTratData(QWidget* dono, const char* nome)
{
    auto* d = new QDateEdit(dono);
    d->setObjectName(QLatin1String(nome));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

// Closing and opening again makes a shared data set read its rows anew. One that is closed stays
// closed, so a change made here never opens a data set its owner had not opened.
void transfTratReabre(db::DataSet* linhas)
{
    if (linhas && linhas->active()) {
        linhas->close();
        linhas->open();
    }
}

}  // namespace

TTransfTrat::TTransfTrat(QWidget* dono) : QDialog(dono)
{
    setObjectName(QStringLiteral("TransfTrat"));
    setWindowTitle(QStringLiteral("Transferência de Mat/Med entre Tratamentos"));
    // Read once per dialog and used twice: it shows or hides the two change groups below, and in
    // setCPS it decides whether billed treatments may be a source.
    m_mudaData = LeParametro(QStringLiteral("MudarDataMM")) == QLatin1String("S");

    // The struct only carries pointers out of the builder. The widgets belong to their Qt parents,
    // so nothing here has to be deleted.
    const transftrat::Cabecalho cab = transftrat::montaCabecalho(this);
    w_dataInicio = cab.inicio;
    w_dataFim = cab.fim;
    w_Hora1 = cab.hora1;
    w_Hora2 = cab.hora2;
    w_Tratamento1 = cab.de;
    w_Tratamento2 = cab.para;
    QGroupBox* periodo = cab.periodo;
    QGroupBox* item = cab.item;

    DBGrid1 = new QTableWidget(0, 7, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Codigo"),
                                        QStringLiteral("Descrição"), QStringLiteral("Quant."), QStringLiteral("Unitário"),
                                        QStringLiteral("Total")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    const transftrat::Mudancas mud = transftrat::montaMudancas(this);
    GrupoData = mud.grupoData;
    DataNova = mud.dataNova;
    GrupoHora = mud.grupoHora;
    HoraNova = mud.horaNova;
    QPushButton* mudaData = mud.mudaData;
    QPushButton* mudaHora = mud.mudaHora;
    // The "Mudar" buttons are children of these groups, so hiding a group also takes away the only
    // way the dialog offers to reach that change.
    GrupoData->setVisible(m_mudaData);
    GrupoHora->setVisible(m_mudaData);

    auto* transferir = transfTratBotao(this, "BitBtn1", "&Transferir");
    auto* cancelar = transfTratBotao(this, "BitBtn2", "&Cancelar");
    auto* atualizar = transfTratBotao(this, "BitBtn3", "Atualizar");
    connect(transferir, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn1Click(); }); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(atualizar, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn3Click(); }); });
    connect(mudaData, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn4Click(); }); });
    connect(mudaHora, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn5Click(); }); });
    // A change of source empties the list: only what was listed moves.
    connect(w_Tratamento1, &QComboBox::currentIndexChanged, this, [this] {
        DBGrid1->setRowCount(0);
        // Clearing the keys is enough to disarm the date and hour changes, because gravaListadas
        // loops over the keys. The dates and hours left behind are replaced by the next listing.
        m_chaves.clear();
    });

    auto* topo = new QHBoxLayout;
    topo->addWidget(periodo);
    topo->addWidget(item, 1);
    auto* mudancas = new QHBoxLayout;
    mudancas->addWidget(GrupoData);
    mudancas->addWidget(GrupoHora);
    mudancas->addStretch(1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(atualizar);
    botoes->addStretch(1);
    botoes->addWidget(transferir);
    botoes->addWidget(cancelar);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(topo);
    lay->addWidget(DBGrid1, 1);
    lay->addLayout(mudancas);
    lay->addLayout(botoes);
    resize(760, 460);
}

// Builds the top part for both dialogs but places and connects nothing: the caller puts the two
// groups in its own layout and attaches its own slots. Each inner widget is a child of its group,
// and each group a child of `dono`.
transftrat::Cabecalho transftrat::montaCabecalho(QWidget* dono)
{
    Cabecalho c;
    c.periodo = new QGroupBox(QStringLiteral(" Intervalo de Data/Hora "), dono);
    auto* gp = new QGridLayout(c.periodo);
    c.inicio = transfTratData(c.periodo, "w_dataInicio");
    c.fim = transfTratData(c.periodo, "w_dataFim");
    // With the starting hours 00:00 and 23:59, a period whose hours nobody touches runs from the
    // first minute of the first day to 23:59 of the last.
    c.hora1 = transfTratHora(c.periodo, "w_Hora1", "00:00");
    c.hora2 = transfTratHora(c.periodo, "w_Hora2", "23:59");
    gp->addWidget(new QLabel(QStringLiteral("Inicio"), c.periodo), 0, 0);
    gp->addWidget(c.inicio, 0, 1);
    gp->addWidget(c.hora1, 0, 2);
    gp->addWidget(new QLabel(QStringLiteral("Final"), c.periodo), 1, 0);
    gp->addWidget(c.fim, 1, 1);
    gp->addWidget(c.hora2, 1, 2);

    c.item = new QGroupBox(QStringLiteral(" Item da Conta "), dono);
    auto* gi = new QGridLayout(c.item);
    c.de = new QComboBox(c.item);
    c.de->setObjectName(QStringLiteral("w_Tratamento1"));
    c.para = new QComboBox(c.item);
    c.para->setObjectName(QStringLiteral("w_Tratamento2"));
    for (QComboBox* combo : {c.de, c.para}) combo->setMaxVisibleItems(14);
    gi->addWidget(new QLabel(QStringLiteral("De"), c.item), 0, 0);
    gi->addWidget(c.de, 0, 1);
    gi->addWidget(new QLabel(QStringLiteral("Para"), c.item), 1, 0);
    gi->addWidget(c.para, 1, 1);
    return c;
}

// Refills the combo with the treatment's name as text and its number as item data; the queries
// later read currentData(), never the text. The billing filter works on INTER2 rows, so a kind
// with one billed row and one open row is still offered when `soAbertos` is true.
void transftrat::preencheTratamentos(QComboBox* combo, int cps, bool soAbertos)
{
    combo->clear();
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT INTER2.TRATAMENTO, TRATAMENTO.NOME FROM INTER2 "
                            "INNER JOIN TRATAMENTO ON (TRATAMENTO.TRATAMENTO = INTER2.TRATAMENTO) "
                            "WHERE INTER2.CODIGOINT = :CODIGOCPS") +
             (soAbertos ? QStringLiteral(" AND INTER2.A_DATADIA IS NULL") : QString()) + QStringLiteral(" ORDER BY INTER2.INTER2NO"));
    q.setParam(QStringLiteral("CODIGOCPS"), cps);
    q.open();
    for (; !q.eof(); q.next()) {
        const int tipo = q.fieldByName(QStringLiteral("TRATAMENTO"))->asInteger();
        // An admission can hold the same kind in several INTER2 rows. Only the first adds an item:
        // rows of kinds 3, 5, 3 give the two items 3 and 5, in INTER2NO order.
        if (combo->findData(tipo) < 0) combo->addItem(q.fieldByName(QStringLiteral("NOME"))->asString(), tipo);
    }
}

// Has to be called before the dialog is shown, as m_cps is 0 and both combos are empty until then.
// QDateEdit ignores an invalid date, so an invalid `admissao` leaves the start date as it was.
void TTransfTrat::setCPS(int cps, const QDate& admissao, const QDateTime& agora)
{
    m_cps = cps;
    w_dataInicio->setDate(admissao);
    w_dataFim->setDate(agora.date());
    DataNova->setDate(agora.date());
    // Billed treatments are offered as a source only while the dates of
    // their lines cannot be changed here; never as a target.
    transftrat::preencheTratamentos(w_Tratamento1, m_cps, m_mudaData);
    transftrat::preencheTratamentos(w_Tratamento2, m_cps, true);
    // Refilling the source combo normally empties the list through its signal, but a combo that
    // was empty and stays empty emits none. This clears the former admission's keys in that case
    // too.
    DBGrid1->setRowCount(0);
    m_chaves.clear();
}

// An hour that cannot be read becomes 00:00, so the lower bound widens to the start of the day
// instead of turning into an invalid QDateTime.
QDateTime TTransfTrat::inicio() const
{
    const QTime h = transftrat::hora(w_Hora1);
    return QDateTime(w_dataInicio->date(), h.isValid() ? h : QTime(0, 0));
}

// The counterpart of inicio(): an unreadable hour becomes 23:59, so "25:00" on 12/03 gives 12/03
// 23:59 as the upper bound.
QDateTime TTransfTrat::fim() const
{
    const QTime h = transftrat::hora(w_Hora2);
    return QDateTime(w_dataFim->date(), h.isValid() ? h : QTime(23, 59));
}

// The old list is dropped before the source is tested, so that leaving early with no source chosen
// also leaves no keys for the change buttons to write to.
void TTransfTrat::BitBtn3Click()
{
    DBGrid1->setRowCount(0);
    m_chaves.clear();
    m_datas.clear();
    m_horas.clear();
    if (w_Tratamento1->currentIndex() < 0) return;
    db::Query q;
    NaPrincipal(q);
    // Date and hour are added into one moment before the comparison, so the hours limit only the
    // ends of the period: from 10/03 22:00 to 11/03 06:00, a line of 11/03 at 05:30 is in and one
    // of 10/03 at 21:59 is out. BETWEEN includes both bounds, and a line without date or hour
    // never matches. The LEFT JOIN keeps lines whose code has no MATMED row.
    q.setSql(QStringLiteral(
        "SELECT INTER32.INTER3NO, INTER32.A_DATA, INTER32.A_HORA, INTER32.CODIGOMM, MATMED.A_NOME, INTER32.QUANTIDADE, "
        "INTER32.VALOR, INTER32.TOTAL FROM INTER32 LEFT JOIN MATMED ON (MATMED.CODIGOMM = INTER32.CODIGOMM) "
        "WHERE INTER32.CODIGOINT = :CODIGOINT AND INTER32.TRATAMENTO = :TRATAMENTO "
        "AND (CAST(INTER32.A_DATA AS DATE) + CAST(INTER32.A_HORA AS TIME) BETWEEN :DATA1 AND :DATA2) "
        "ORDER BY INTER32.INTER3NO"));
    q.setParam(QStringLiteral("CODIGOINT"), m_cps);
    q.setParam(QStringLiteral("TRATAMENTO"), w_Tratamento1->currentData());
    q.setParam(QStringLiteral("DATA1"), inicio());
    q.setParam(QStringLiteral("DATA2"), fim());
    q.open();
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    for (; !q.eof(); q.next()) {
        // Fields are read by position, so the SELECT's column order is part of this loop. The
        // three lists grow together: index i is the same line in each, which gravaListadas relies
        // on.
        m_chaves << q.field(0)->value();
        m_datas << q.field(1)->value();
        m_horas << q.field(2)->value();
        const int r = DBGrid1->rowCount();
        DBGrid1->insertRow(r);
        // One text per grid column, in the order of the header labels; the loop below counts on
        // exactly seven. The last two are written the Brazilian way, 1234.5 as "1.234,50".
        const QString textos[] = {
            q.field(1)->value().toDate().toString(QStringLiteral("dd/MM/yyyy")),
            q.field(2)->value().toTime().toString(QStringLiteral("hh:mm")),
            q.field(3)->asString(),
            q.field(4)->asString(),
            q.field(5)->asString(),
            br.toString(q.field(6)->value().toDouble(), 'f', 2),
            br.toString(q.field(7)->value().toDouble(), 'f', 2),
        };
        for (int c = 0; c < 7; ++c) DBGrid1->setItem(r, c, new QTableWidgetItem(textos[c]));
    }
}

// Lists again first, because the procedure receives the period and not the keys. The emptiness
// test, the grid and the procedure thus all work from the bounds now on screen, even if the user
// changed them after the last listing.
void TTransfTrat::BitBtn1Click()
{
    if (w_Tratamento1->currentIndex() < 0 || w_Tratamento2->currentIndex() < 0) return;
    // The lines the user saw are the ones the period holds now.
    BitBtn3Click();
    if (m_chaves.isEmpty()) {
        ui::warning(QStringLiteral("Não há Mat/Med no período para transferir."));
        return;
    }
    db::Query q;
    NaPrincipal(q);
    // The procedure does the moving and is called through a SELECT; RESULTADO is not read. An
    // exception while it runs leaves the method before the commit, the message and accept().
    q.setSql(QStringLiteral("SELECT RESULTADO FROM MUDATRATAMENTO(:CPS, :TRAT1, :TRAT2, :DATA1, :DATA2, :USER1)"));
    q.setParam(QStringLiteral("CPS"), m_cps);
    q.setParam(QStringLiteral("TRAT1"), w_Tratamento1->currentData());
    q.setParam(QStringLiteral("TRAT2"), w_Tratamento2->currentData());
    q.setParam(QStringLiteral("DATA1"), inicio());
    q.setParam(QStringLiteral("DATA2"), fim());
    q.setParam(QStringLiteral("USER1"), Sessao().UsuarioEmUso.toInt());
    q.open();
    q.close();
    // commitRetaining makes the move permanent but keeps the transaction's context, so the data
    // sets open on it stay open.
    SGBD()->TransFatura->commitRetaining();
    ui::information(QStringLiteral("Mat/Med Transferidos com sucesso"));
    transfTratReabre(DadosInternacao()->Inter32);
    accept();
}

// Runs one UPDATE per key, with `chaves` and `atuais` matched by index. An empty key list runs
// none. Should `atuais` be shorter, value(i) gives an invalid QVariant, which differs from
// `valor`, and the line is written.
void transftrat::gravaListadas(const char* tabela, const char* coluna, const QVariantList& chaves, const QVariantList& atuais,
                               const QVariant& valor)
{
    db::Query q;
    NaPrincipal(q);
    // Identifiers cannot be bound as parameters, so table and column are joined into the text.
    // Callers must pass fixed names here, never typed text.
    q.setSql(QStringLiteral("UPDATE ") + QLatin1String(tabela) + QStringLiteral(" SET ") + QLatin1String(coluna) +
             QStringLiteral(" = :VALOR WHERE INTER3NO = :INTER3NO"));
    db::TransactionUnit juntos(SGBD()->TransFatura);
    for (int i = 0; i < chaves.size(); ++i) {
        // Lines that already hold the value are left untouched: setting 08:00 on lines of 08:00
        // and 09:30 updates only the second. The comparison uses the value read at listing time.
        if (atuais.value(i) == valor) continue;
        q.setParam(QStringLiteral("VALOR"), valor);
        q.setParam(QStringLiteral("INTER3NO"), chaves[i]);
        q.execSQL();
    }
    // Reached only when every UPDATE went through; an exception at the third of five keys leaves
    // the function before it.
    juntos.store();
    const bool matMed = QLatin1String(tabela) == QLatin1String("INTER32");
    transfTratReabre(matMed ? DadosInternacao()->Inter32 : DadosInternacao()->Inter3);
}

// Returns the two "Mudar" buttons unconnected, since each dialog links them to its own slots and
// decides whether the groups are visible.
transftrat::Mudancas transftrat::montaMudancas(QWidget* dono)
{
    Mudancas m;
    m.grupoData = new QGroupBox(QStringLiteral(" Mudar Data "), dono);
    m.grupoData->setObjectName(QStringLiteral("GroupBox3"));
    m.dataNova = transfTratData(m.grupoData, "DataNova");
    m.mudaData = transfTratBotao(m.grupoData, "BitBtn4", "Mudar");
    auto* ld = new QHBoxLayout(m.grupoData);
    ld->addWidget(m.dataNova);
    ld->addWidget(m.mudaData);
    m.grupoHora = new QGroupBox(QStringLiteral(" Mudar Hora"), dono);
    m.grupoHora->setObjectName(QStringLiteral("GroupBox4"));
    m.horaNova = transfTratHora(m.grupoHora, "HoraNova", "00:00");
    m.mudaHora = transfTratBotao(m.grupoHora, "BitBtn5", "Mudar");
    auto* lh = new QHBoxLayout(m.grupoHora);
    lh->addWidget(m.horaNova);
    lh->addWidget(m.mudaHora);
    return m;
}

// Gives an invalid QTime for an incomplete text or one out of range such as "24:00", so callers
// test isValid() before using it.
QTime transftrat::hora(const QLineEdit* edit) { return QTime::fromString(edit->text(), QStringLiteral("hh:mm")); }

// Works on the listed keys, not on the period fields: dates changed after the last listing have no
// effect here until "Atualizar" runs again.
void TTransfTrat::BitBtn4Click()
{
    transftrat::gravaListadas("INTER32", "A_DATA", m_chaves, m_datas, DataNova->date());
    accept();
}

bool transftrat::gravaHoraListadas(const char* tabela, const QLineEdit* horaNova, const QVariantList& chaves, const QVariantList& horas)
{
    const QTime h = hora(horaNova);
    if (!h.isValid()) {
        ui::warning(QStringLiteral("Informe uma hora válida."));
        return false;
    }
    // The hour is tested first because an invalid QTime must not reach the UPDATE as a value.
    gravaListadas(tabela, "A_HORA", chaves, horas, h);
    return true;
}

void TTransfTrat::BitBtn5Click()
{
    // A refused hour keeps the dialog open with its list intact, so the user can correct the text
    // and press again.
    if (transftrat::gravaHoraListadas("INTER32", HoraNova, m_chaves, m_horas)) accept();
}

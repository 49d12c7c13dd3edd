/*
 * Lists the procedure and fee lines (INTER3) of one treatment in a period, and moves the period to
 * another treatment or sets a date or hour on the listed lines. Its widgets, combo filling and
 * line updates come from the transftrat functions, so a change there reaches this dialog as well.
 * setCPS comes first, the listing next: the transfer needs rows in the grid, and the date and hour
 * changes need the keys and present values kept beside it. A transfer or change that goes through
 * closes the dialog with accept().
 */
#include "attendance/TransfTratProc.h"
#include "attendance/TransfTrat.h"
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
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
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"

namespace {
QPushButton* transfProcBotao(QWidget* dono, const char* nome, const char* texto)
{
    auto* b = new QPushButton(QString::fromUtf8(texto), dono);
    b->setObjectName(QLatin1String(nome));
    return b;
}

QDateTime transfProcMomento(const QDateEdit* dia, const QLineEdit* hora)
{
    const QTime h = transftrat::hora(hora);
    return QDateTime(dia->date(), h.isValid() ? h : QTime(0, 0));
}
}  // namespace

TTransfTratProc::TTransfTratProc(QWidget* dono) : QDialog(dono)
{
    setObjectName(QStringLiteral("TransfTratProc"));
    setWindowTitle(QStringLiteral("Transferência de Procedimento/Taxa entre Tratamentos"));
    // Top widgets come ready-made with their object names, and the members below are only
    // shortcuts to them. Qt's parent chain owns them and deletes them with the dialog.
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

    auto* transferir = transfProcBotao(this, "BitBtn1", "&Transferir");
    auto* cancelar = transfProcBotao(this, "BitBtn2", "&Cancelar");
    auto* atualizar = transfProcBotao(this, "BitBtn3", "Atualizar Consulta");
    const transftrat::Mudancas mud = transftrat::montaMudancas(this);
    GrupoData = mud.grupoData;
    DataNova = mud.dataNova;
    GrupoHora = mud.grupoHora;
    HoraNova = mud.horaNova;
    // The parameter is needed only here, to show or hide the change groups, so it is not kept in a
    // member; the source list in setCPS does not depend on it.
    const bool mudaData = LeParametro(QStringLiteral("MudarDataProc")) == QLatin1String("S");
    GrupoData->setVisible(mudaData);
    GrupoHora->setVisible(mudaData);

    connect(transferir, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn1Click(); }); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(atualizar, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn3Click(); }); });
    connect(mud.mudaData, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn4Click(); }); });
    connect(mud.mudaHora, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn5Click(); }); });
    // A change of source empties the list: only what was listed moves.
    connect(w_Tratamento1, &QComboBox::currentIndexChanged, this, [this] { limpaLista(); });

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

// Sets the admission before anything reads it: the combo queries and the listing all filter by
// m_cps. The period starts as admission day to today, and the new date as today.
void TTransfTratProc::setCPS(int cps, const QDate& admissao, const QDateTime& agora)
{
    m_cps = cps;
    w_dataInicio->setDate(admissao);
    w_dataFim->setDate(agora.date());
    DataNova->setDate(agora.date());
    // Billed treatments are offered as a source but not as a target: the last argument keeps only
    // INTER2 rows whose A_DATADIA is null.
    transftrat::preencheTratamentos(w_Tratamento1, m_cps, false);
    transftrat::preencheTratamentos(w_Tratamento2, m_cps, true);
    // Called outright because a source combo that was empty and stays empty sends no change
    // signal, and the former admission's keys would remain.
    limpaLista();
}

// Grid and lists are emptied in one place so that they cannot drift apart: a key left without its
// grid row would still be written by the date and hour buttons.
void TTransfTratProc::limpaLista()
{
    DBGrid1->setRowCount(0);
    m_chaves.clear();
    m_datas.clear();
    m_horas.clear();
}

QDateTime TTransfTratProc::inicio() const { return transfProcMomento(w_dataInicio, w_Hora1); }
QDateTime TTransfTratProc::fim() const { return transfProcMomento(w_dataFim, w_Hora2); }

// Fills grid and lists from nothing each time. Without a chosen source it stops after the
// clearing, which leaves an empty list rather than the previous treatment's lines.
void TTransfTratProc::BitBtn3Click()
{
    limpaLista();
    if (w_Tratamento1->currentIndex() < 0) return;
    db::Query q;
    NaPrincipal(q);
    // The bounds are compared with date plus hour as one moment, both ends included: from 10/03
    // 20:00 to 12/03 07:00, a line of 11/03 at 23:00 is in although its hour is past 07:00. The
    // LEFT JOIN keeps lines that have no SERVICOS row. The code shown is CODIGOAMB, while the
    // description is found through CODIGOSERV.
    q.setSql(QStringLiteral(
        "SELECT INTER3.INTER3NO, INTER3.A_DATA, INTER3.A_HORA, INTER3.CODIGOAMB, SERVICOS.A_NOME, INTER3.QUANTIDADE, INTER3.VALOR, INTER3.LIQUIDO "
        "FROM INTER3 LEFT JOIN SERVICOS ON (INTER3.CODIGOSERV = SERVICOS.CODIGOSERV) "
        "WHERE CODIGOINT = :CODIGOINT AND TRATAMENTO = :TRATAMENTO "
        "AND (CAST(INTER3.A_DATA AS DATE) + CAST(INTER3.A_HORA AS TIME) BETWEEN :DATA1 AND :DATA2) "
        "ORDER BY INTER3.INTER3NO"));
    q.setParam(QStringLiteral("CODIGOINT"), m_cps);
    q.setParam(QStringLiteral("TRATAMENTO"), w_Tratamento1->currentData());
    q.setParam(QStringLiteral("DATA1"), inicio());
    q.setParam(QStringLiteral("DATA2"), fim());
    q.open();
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    for (; !q.eof(); q.next()) {
        // Positions follow the SELECT: 0 to 2 feed the lists and 1 to 7 the grid. A column added
        // to the query must go at the end, or every index here shifts.
        m_chaves << q.field(0)->value();
        m_datas << q.field(1)->value();
        m_horas << q.field(2)->value();
        const int r = DBGrid1->rowCount();
        DBGrid1->insertRow(r);
        // Seven texts for the grid's seven columns; the loop below uses the same count. The last
        // one is LIQUIDO, shown under "Total", and amounts read like "1.234,50".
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

void TTransfTratProc::BitBtn1Click()
{
    // Both combos have to hold a choice, because currentData() of an empty combo is an invalid
    // QVariant and would be sent as the treatment.
    if (DBGrid1->rowCount() == 0 || w_Tratamento1->currentIndex() < 0 || w_Tratamento2->currentIndex() < 0) return;
    db::Query q;
    NaPrincipal(q);
    // MUDATRATAMENTOPROC takes no user, unlike the procedure for materials. The SELECT is only the
    // way to call it: the result is closed unread, and an exception while it runs skips the commit
    // and leaves the dialog open.
    q.setSql(QStringLiteral("SELECT RESULTADO FROM MUDATRATAMENTOPROC(:CPS, :TRAT1, :TRAT2, :DATA1, :DATA2)"));
    q.setParam(QStringLiteral("CPS"), m_cps);
    q.setParam(QStringLiteral("TRAT1"), w_Tratamento1->currentData());
    q.setParam(QStringLiteral("TRAT2"), w_Tratamento2->currentData());
    q.setParam(QStringLiteral("DATA1"), inicio());
    q.setParam(QStringLiteral("DATA2"), fim());
    q.open();
    q.close();
    SGBD()->TransFatura->commitRetaining();
    db::DataSet* linhas = DadosInternacao()->Inter3;
    // The shared INTER3 lines are read again after the commit so that they show the new treatment.
    // A closed data set is left closed.
    if (linhas->active()) {
        linhas->close();
        linhas->open();
    }
    accept();
}

void TTransfTratProc::BitBtn4Click()
{
    // The table name also tells gravaListadas which shared data set to reopen: any name other than
    // INTER32 means Inter3.
    transftrat::gravaListadas("INTER3", "A_DATA", m_chaves, m_datas, DataNova->date());
    accept();
}

void TTransfTratProc::BitBtn5Click()
{
    // The call returns false when the hour is not valid; the dialog then stays open and the listed
    // lines keep their hours.
    if (transftrat::gravaHoraListadas("INTER3", HoraNova, m_chaves, m_horas)) accept();
}

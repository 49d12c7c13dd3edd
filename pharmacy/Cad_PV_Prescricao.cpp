// The order window's pages "Prescrição Médica" and "Aprazamento": the wards'
// released prescriptions by part and the scheduled doses of the day, their
// prints, and the orders raised from them (pharmacy/PedidoPrescricao).
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QIcon>
#include <algorithm>
#include <utility>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabWidget>

#include "clinical_documents/xFicha_Prescricao.h"
#include "core/Datas.h"
#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/RegistroInternacao.h"
#include "pharmacy/Cad_PV.h"
#include "pharmacy/GeraPedido1.h"
#include "pharmacy/ImpressoesPrescricao.h"
#include "pharmacy/MostraPrescricao.h"
#include "pharmacy/PedidoPrescricao.h"
#include "pharmacy/PedidoProdutos.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/CheckDBGrid.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_PV.h"

namespace {

// The filter line of each list.
constexpr int kLinhaFiltroNotaMed = 6;
// An index into the statement's list of lines, counted from 0: SELECT is 0, FROM is 1, the joins
// are 2 and WHERE is 3. A line added above the WHERE in ligaPrescricao must move this number too,
// or the filter overwrites a join. The 6 of NotaMed is counted the same way.
constexpr int kLinhaFiltroIPD = 3;

QString cadPvPrescTexto(db::Query* q, const char* campo) { return q->fieldByName(QLatin1String(campo))->asString().trimmed(); }

// Codes of the wards ticked in a list (the codes come from ALAS, not from typing).
QString cadPvPrescAlas(const QList<int>& alas)
{
    // The closing "0" keeps the SQL list valid when no ward is ticked: wards 3 and 7 give "3,7,0",
    // none gives "0" instead of an empty in( ), which the database would reject.
    QStringList r;
    for (int a : alas) r << QString::number(a);
    r << QStringLiteral("0");
    return r.join(QLatin1Char(','));
}

// The list's "Print" column: the physician finished and printed the
// prescription ('S'), or not yet.
QIcon IconeImpressao(const QVariant& impresso)
{
    // Trimmed because a fixed-width column can come padded with blanks. A null or any value other
    // than "S" gets the cancel icon.
    const bool impressa = impresso.toString().trimmed() == QLatin1String("S");
    return QApplication::style()->standardIcon(impressa ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton);
}

}  // namespace

// Builds both pages: the two queries, their grids and the controls that rerun them. m_ui and
// PageControl2 must be set before the call, since the signals are tied to them here. Neither query
// is opened; they hold "WHERE 1=0" until w_ProcessaClick or BotaoConsultaAprazaClick puts the real
// filter in that line.
void TCad_PV::ligaPrescricao()
{
    Ui::TCad_PV& u = *m_ui;
    TSGBD& s = *SGBD();
    DbAltGrid2 = u.DbAltGrid2;
    CheckDBGrid1 = u.CheckDBGrid1;

    NotaMed = new db::Query(s.Fatura, s.TransFatura, this);
    NotaMed->setObjectName(QStringLiteral("NotaMed"));
    // GROUP BY works by position, so its nine numbers must follow the nine selected columns when
    // one is added or removed. NUMEROREF is part of the group: a part whose items carry different
    // numbers shows as several rows.
    NotaMed->setSql(QStringList{
        QStringLiteral("SELECT DISTINCT N.A_NOTAMED, N.CODIGOCPS, N.DATAHORA, N.IMPRESSO, M.A_NOME, P.A_NOME as NOMEPACIENTE, CASE C.CODIGOPLA "
                       "WHEN 1 THEN 'Ambulatório' WHEN 2 THEN 'Emergência' WHEN 3 THEN 'Internamento' ELSE 'AIH' END AS TIPO, N2.PARCELA, N2.NUMEROREF"),
        QStringLiteral("FROM NOTAMED2 N2"), QStringLiteral("INNER JOIN NOTAMED N ON (N.A_NOTAMED = N2.A_NOTAMED)"),
        QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS = N.CODIGOCPS)"),
        // A prescription whose prescriber is not named is listed all the same.
        QStringLiteral("LEFT JOIN MEDICOS M ON (M.A_MEDICOS = N.A_MEDICOS)"), QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)"),
        QStringLiteral("WHERE 1=0"), QStringLiteral("GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9"), QStringLiteral("ORDER BY N.A_NOTAMED DESC, N2.PARCELA")});
    NotaMed->addField(QStringLiteral("DATAHORA"))->displayFormat = QStringLiteral("dd/MM/yy hh:mm");
    xNotaMed = new db::DataSource(NotaMed, this);
    DbAltGrid2->setDataSource(xNotaMed);
    DbAltGrid2->setColumns({{QStringLiteral("A_NOTAMED"), QStringLiteral("Nº Presc."), 70},
                            {QStringLiteral("PARCELA"), QStringLiteral("Parte"), 45},
                            {QStringLiteral("CODIGOCPS"), QStringLiteral("Atendimento"), 80},
                            {QStringLiteral("NOMEPACIENTE"), QStringLiteral("Nome do Paciente"), 260},
                            {QStringLiteral("DATAHORA"), QStringLiteral("Data e Hora"), 110},
                            {QStringLiteral("A_NOME"), QStringLiteral("Profissional Médico"), 200},
                            {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 90},
                            {QStringLiteral("NUMEROREF"), QStringLiteral("Saida"), 60},
                            {QStringLiteral("IMPRESSO"), QStringLiteral("Print"), 40, true, IconeImpressao}});
    LigaPintaLinhasGrade(*DbAltGrid2);
    connect(DbAltGrid2, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { DbAltGrid2DblClick(); }));

    IPD = new db::Query(s.Fatura, s.TransFatura, this);
    IPD->setObjectName(QStringLiteral("IPD"));
    // ALA comes from the attendance's latest INTER4 row, CCUSTO from the latest one whose bed
    // exists in LEITOS; both are null for an attendance with no such row. CCUSTO and PACOTE are
    // not grid columns, yet BitBtn10Click reads them from the chosen rows, so they must stay in
    // the SELECT.
    IPD->setSql(QStringList{
        QStringLiteral("SELECT P.INDICE, P.TIPO, P.CODIGOCPS, C.DATASAIDA, C.HORASAIDA, (SELECT FIRST 1 I.A_ALA FROM INTER4 I WHERE I.CODIGOINT = "
                       "P.CODIGOCPS ORDER BY I.DATA DESC, I.HORA DESC) AS ALA, (SELECT FIRST 1 L.CCUSTO FROM INTER4 I INNER JOIN LEITOS L ON "
                       "(L.LEITO = I.LEITO) WHERE I.CODIGOINT = P.CODIGOCPS ORDER BY I.DATA DESC, I.HORA DESC) AS CCUSTO, P.PRESCRICAO, P.QUANTIDADE, "
                       "P.PACOTE, CAST(P.DESCRICAO AS VARCHAR(300)) AS DESCRICAO, P.DATAHORA, P.OBS, P.OK1, P.SUSPENSO, P.SUSPENSO_USER, "
                       "P.SUSPENSO_DATA, P.INTERVALO, CAST(SUBSTRING(PA.A_NOME FROM 1 FOR 56) AS VARCHAR(56)) AS A_NOME, N2.SENECESSARIO, "
                       "N2.NUMEROREF"),
        QStringLiteral("FROM ITENS_PRESCRICAO_FARMACIA(:DATA1, :DATA2) P"),
        QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS = P.CODIGOCPS) INNER JOIN PACIENTE PA ON (PA.CODIGOPAC = C.CODIGOPAC) "
                       "INNER JOIN NOTAMED2 N2 ON (N2.SEQUENCIA = P.INDICE)"),
        QStringLiteral("WHERE 1=0"), QStringLiteral("ORDER BY P.CODIGOCPS, P.DATAHORA")});
    IPD->addField(QStringLiteral("DATAHORA"))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    IPD->addField(QStringLiteral("DATASAIDA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    IPD->addField(QStringLiteral("HORASAIDA"))->onGetText = [](const db::Field& f, bool) {
        return f.isNull() ? QString() : f.asDateTime().time().toString(QStringLiteral("hh:mm"));
    };
    // These two are not in the SELECT: the orders live in the stock database, which this query
    // cannot join, so onCalcFields looks them up row by row.
    IPD->addCalculatedField(QStringLiteral("SAIDA"), db::FieldType::Integer);
    IPD->addCalculatedField(QStringLiteral("IMPRESSO"), db::FieldType::String);
    // The order that took the dose: of its prescription and kit, raised for its hour.
    IPD->onCalcFields = [](db::Query& q) {
        // A lookup for one dose: the order must carry its prescription, hold its kit and have the
        // dose's hour in PEDIDO, so a dose at 14:30 is looked up with 14. With several matches the
        // highest order number wins. When there is no match, or no stock database, SAIDA and
        // IMPRESSO are left unset.
        TSGBD& b = *SGBD();
        if (!b.Almoxa) return;
        db::Query p(b.Almoxa, b.TransAlmoxa);
        p.setSql(QStringLiteral("SELECT FIRST 1 P1.NUMERO, P1.IMPRESSO FROM PV3 P3 INNER JOIN PV1 P1 ON (P1.NUMERO = P3.NUMERO) "
                                "WHERE P1.PRESCRICAO = :P AND P3.KIT = :K AND P1.PEDIDO = :H ORDER BY P1.NUMERO DESC"));
        p.setParam(QStringLiteral("P"), q.fieldByName(QStringLiteral("PRESCRICAO"))->asInteger());
        p.setParam(QStringLiteral("K"), q.fieldByName(QStringLiteral("PACOTE"))->asInteger());
        p.setParam(QStringLiteral("H"), q.fieldByName(QStringLiteral("DATAHORA"))->asDateTime().time().hour());
        p.open();
        if (p.eof()) return;
        q.fieldByName(QStringLiteral("SAIDA"))->setValue(p.field(0)->asInteger());
        q.fieldByName(QStringLiteral("IMPRESSO"))->setValue(p.field(1)->asString());
    };
    xIPD = new db::DataSource(IPD, this);
    CheckDBGrid1->setDataSource(xIPD);
    CheckDBGrid1->setColumns({{QStringLiteral("SENECESSARIO"), QStringLiteral("SN"), 30},
                              {QStringLiteral("SAIDA"), QStringLiteral("Cod. Saida"), 60, false},
                              {QStringLiteral("IMPRESSO"), QStringLiteral("OK"), 30},
                              {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 80},
                              {QStringLiteral("CODIGOCPS"), QStringLiteral("Atendimento"), 80},
                              {QStringLiteral("A_NOME"), QStringLiteral("Paciente"), 220},
                              {QStringLiteral("DATASAIDA"), QStringLiteral("Alta em"), 80},
                              {QStringLiteral("HORASAIDA"), QStringLiteral("Hora Alta"), 60},
                              {QStringLiteral("PRESCRICAO"), QStringLiteral("Prescrição"), 70},
                              {QStringLiteral("INDICE"), QStringLiteral("Id."), 60},
                              {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 280},
                              {QStringLiteral("DATAHORA"), QStringLiteral("Data/Hora"), 110},
                              {QStringLiteral("INTERVALO"), QStringLiteral("Intervalo"), 70},
                              {QStringLiteral("QUANTIDADE"), QStringLiteral("Quant."), 50},
                              {QStringLiteral("SUSPENSO"), QStringLiteral("Suspenso"), 60}});
    // Positions in the column list above, not field names: 0 is SENECESSARIO and 2 is IMPRESSO.
    // Reordering the columns means changing these numbers.
    CheckDBGrid1->setCheckColumn(0, ui::CheckColumn{true});
    CheckDBGrid1->setCheckColumn(2, ui::CheckColumn{true});
    // BitBtn10Click turns several selected rows into one order, so the grid must allow more than
    // one.
    CheckDBGrid1->setMultiSelect(true);
    CheckDBGrid1->allowAppend = false;

    preencheAlas();
    const QDate dia = QDate::currentDate();
    // The first period runs from three days back to today, both included: on the 10th it covers
    // the 7th to the 10th.
    u.w_Inicio->setDate(dia.addDays(-3));
    u.w_Fim->setDate(dia);
    // No named period is chosen at first, so the dates set above stand. The activated signal comes
    // from the user's choice and not from this call, and it is sent again when the same entry is
    // picked twice.
    u.ComboBox1->setCurrentIndex(-1);
    connect(u.ComboBox1, &QComboBox::activated, this, [this](int i) {
        m_ui->w_Inicio->setDate(core::DataInicialPeriodo(i));
        m_ui->w_Fim->setDate(core::DataFinalPeriodo(i));
    });
    u.GroupBox3->hide();
    // The ward filter belongs to the inpatient type. Leaving that type hides the group and also
    // ticks "all wards", because w_ProcessaClick reads the box even while it is hidden and would
    // go on filtering by wards the user can no longer see.
    const auto tipo = [this] {
        m_ui->GroupBox3->setVisible(m_ui->rbInternamento->isChecked());
        if (!m_ui->rbInternamento->isChecked()) m_ui->TodasAlas1->setChecked(true);
        ui::runGuarded([this] { w_ProcessaClick(); });
    };
    for (QRadioButton* b : {u.rbTipoTodos, u.rbInternamento, u.rbEmergencia})
        connect(b, &QRadioButton::toggled, this, [tipo](bool on) {
            // A change of type toggles two buttons, the one left and the one chosen. Acting on the
            // chosen one alone reads the list once instead of twice.
            if (on) tipo();
        });
    // This signal comes both when the button is ticked and when it is unticked, so one connection
    // refreshes the list in either direction.
    connect(u.rbNaoDispensadas, &QRadioButton::toggled, this, ui::guarded([this] { w_ProcessaClick(); }));
    for (const auto& par : {std::pair{u.TodasAlas1, u.clbTipo2}, std::pair{u.TodasAlas, u.clbTipo1}}) {
        QCheckBox* todas = par.first;
        QListWidget* lista = par.second;
        // Sets the starting state by hand, since the toggled signal below reports changes only. A
        // ward list is usable just while its "all" box is unticked.
        lista->setEnabled(!todas->isChecked());
        connect(todas, &QCheckBox::toggled, lista, [lista](bool on) { lista->setEnabled(!on); });
        // A double click on any ward inverts the whole list: with all ticked it clears them, with
        // 1 of 5 ticked it leaves the other 4 ticked.
        connect(lista, &QListWidget::itemDoubleClicked, lista, [lista] {
            for (int i = 0; i < lista->count(); ++i)
                lista->item(i)->setCheckState(lista->item(i)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        });
    }
    connect(u.w_Processa, &QPushButton::clicked, this, ui::guarded([this] { w_ProcessaClick(); }));
    connect(u.w_Imprime, &QPushButton::clicked, this, ui::guarded([this] { w_ImprimeClick(); }));
    connect(u.BotaoConsultaApraza, &QPushButton::clicked, this, ui::guarded([this] { BotaoConsultaAprazaClick(); }));
    connect(u.BitBtn9, &QPushButton::clicked, this, ui::guarded([this] { BitBtn9Click(); }));
    connect(u.BitBtn10, &QPushButton::clicked, this, ui::guarded([this] { BitBtn10Click(); }));
    connect(u.HorarioTodos, &QPushButton::clicked, this, ui::guarded([this] { HorarioTodosClick(); }));
    connect(u.MonthCalendar1, &QCalendarWidget::clicked, this, ui::guarded([this] { BotaoConsultaAprazaClick(); }));
    connect(u.GerarPedido, &QPushButton::clicked, this, ui::guarded([this] { GerarPedidoClick(); }));
    // Entering either page rereads the prescription list. The doses are not read here: they wait
    // for the consult button, a click on the calendar or the "all hours" button.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this](int) {
        QWidget* p = PageControl2->currentWidget();
        if (p == m_ui->TabPrescricao || p == m_ui->TabAprazamento) ui::runGuarded([this] { w_ProcessaClick(); });
    });

    TimerPrescricao = new QTimer(this);
    TimerPrescricao->setObjectName(QStringLiteral("TimerPrescricao"));
    TimerPrescricao->setInterval(60000);
    connect(TimerPrescricao, &QTimer::timeout, this, [this] { TimerPrescricaoTimer(); });
    // Kept off: nothing runs on it.
    TimerPrescricaoImp = new QTimer(this);
    TimerPrescricaoImp->setObjectName(QStringLiteral("TimerPrescricaoImp"));
    TimerPrescricaoImp->setInterval(15000);
}

// Fills both ward lists with the same wards, all ticked. The lists are cleared first, so a second
// call does not double the entries, and without the main database they stay empty.
void TCad_PV::preencheAlas()
{
    for (QListWidget* l : {m_ui->clbTipo1, m_ui->clbTipo2}) l->clear();
    if (!SGBD()->Fatura) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The IS NULL test is needed: in SQL a null ATIVO<>'N' is not true, and a ward with no value
    // there would drop out of the lists.
    q.setSql(QStringList{QStringLiteral("SELECT A_ALA, A_NOME"), QStringLiteral("FROM ALAS"), QStringLiteral("WHERE (ATIVO<>'N') OR ATIVO IS NULL"),
                         QStringLiteral("ORDER BY A_ALA")});
    for (q.open(); !q.eof(); q.next())
        for (QListWidget* l : {m_ui->clbTipo1, m_ui->clbTipo2}) {
            // Creating the item with the list as parent adds it and gives the list its ownership.
            // The ward code travels in UserRole, where alasMarcadas reads it back.
            auto* it = new QListWidgetItem(q.field(1)->asString().trimmed(), l);
            it->setData(Qt::UserRole, q.field(0)->asInteger());
            it->setCheckState(Qt::Checked);
        }
}

// An empty result has two meanings: no restriction when todas is true, no ward ticked when it is
// false. The callers here test the "all" box themselves and pass false, so for them empty means
// none. The widget given must be a QListWidget, as the cast does not check it.
QList<int> TCad_PV::alasMarcadas(bool todas, const QWidget* lista) const
{
    QList<int> r;
    if (todas) return r;
    const auto* l = static_cast<const QListWidget*>(lista);
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->checkState() == Qt::Checked) r << l->item(i)->data(Qt::UserRole).toInt();
    return r;
}

// Rebuilds the filter line from the controls and reopens the list, so it can be called at any
// time: by the buttons, on a page change, by the timer and after a conversion.
void TCad_PV::w_ProcessaClick()
{
    Ui::TCad_PV& u = *m_ui;
    // COALESCE makes a null SENECESSARIO count as 'N'; without it the comparison with null would
    // drop those items. Items marked 'S' and items with no part number stay out of the list.
    QString filtro = QStringLiteral("WHERE N.DATAHORA>=:w_Data1 and N.DATAHORA<=:w_Data2 AND N2.PARCELA IS NOT NULL AND "
                                    "COALESCE(N2.SENECESSARIO, 'N')<>'S' ");
    if (u.rbNaoDispensadas->isChecked()) filtro += QStringLiteral(" AND N2.NUMEROREF IS NULL");
    // The split follows the CASE in the SELECT: codes 1 and 2 are outpatient and emergency, so
    // this choice lists both, while 3 and above takes inpatients and the rest. With neither button
    // ticked no condition is added.
    if (u.rbEmergencia->isChecked())
        filtro += QStringLiteral(" AND C.CODIGOPLA<3");
    else if (u.rbInternamento->isChecked())
        filtro += QStringLiteral(" AND C.CODIGOPLA>=3");
    // The ward compared is that of the attendance's latest INTER4 row, so a transferred patient is
    // found under the present ward and not the earlier one.
    if (!u.TodasAlas1->isChecked())
        filtro += QStringLiteral(" AND (SELECT FIRST 1 A_ALA FROM INTER4 WHERE CODIGOINT=N.CODIGOCPS ORDER BY DATA DESC, HORA DESC) in( ") +
                  cadPvPrescAlas(alasMarcadas(false, u.clbTipo2)) + QStringLiteral(") ");
    NotaMed->close();
    // The whole line is replaced, never appended to, so conditions from an earlier consultation
    // cannot pile up. The text goes in before the parameters because it is what names them.
    NotaMed->sql()[kLinhaFiltroNotaMed] = filtro;
    NotaMed->setParam(QStringLiteral("w_Data1"), QDateTime(u.w_Inicio->date(), QTime(0, 0)));
    // The end is inclusive, so it is set to the last second of the day. Midnight would lose the
    // prescriptions written during the final day.
    NotaMed->setParam(QStringLiteral("w_Data2"), QDateTime(u.w_Fim->date(), QTime(23, 59, 59)));
    NotaMed->open();
}

void TCad_PV::TimerPrescricaoTimer()
{
    // Not while a conversion runs or a dialog waits on the user.
    if (m_convertendo || QApplication::activeModalWidget()) return;
    ui::runGuarded([this] { w_ProcessaClick(); });
}

// Single outlet for the prints of these two pages. A document without pages is dropped silently;
// otherwise saida, when set, takes it in place of both printer and preview and is told which was
// asked for.
void TCad_PV::mostraImpressao(const report::Document& doc, bool direto)
{
    if (doc.pages.empty()) return;
    if (saida)
        saida(doc, direto);
    else if (direto)
        report::print(doc, report::PrintOptions());
    else
        report::preview(doc, this);
}

void TCad_PV::w_ImprimeClick()
{
    if (!NotaMed->active() || NotaMed->isEmpty()) return;
    TFicha_Prescricao ficha;
    ficha.SelecionaPrescricao(NotaMed->fieldByName(QStringLiteral("A_NOTAMED"))->asInteger());
    ficha.QRBand6Habilitada = false;
    ficha.SubDetalheExamesHabilitado = false;
    mostraImpressao(ficha.Documento(), m_ui->CheckBox2->isChecked());
}

// Turns the part in the current row into an order: checks the row, rereads the prescription, lets
// the user confirm in the dialog, converts, commits both databases and shows the result on the
// order page.
void TCad_PV::DbAltGrid2DblClick()
{
    // The m_convertendo test keeps a second double click from starting another conversion while
    // one is still running.
    if (!NotaMed->active() || NotaMed->isEmpty() || m_convertendo) return;
    TSGBD& s = *SGBD();
    if (!s.Almoxa) return;
    ExigeDireito(this, "INCLUIR");
    const int prescricao = NotaMed->fieldByName(QStringLiteral("A_NOTAMED"))->asInteger();
    const int parte = NotaMed->fieldByName(QStringLiteral("PARCELA"))->asInteger();
    const double atendimento = NotaMed->fieldByName(QStringLiteral("CODIGOCPS"))->asFloat();
    if (!cadPvPrescTexto(NotaMed, "NUMEROREF").isEmpty()) {
        ui::information(QStringLiteral("Já dispensado"));
        return;
    }
    // What the prescription is now, not what the list read.
    db::Query n(s.Fatura, s.TransFatura);
    n.setSql(QStringLiteral("SELECT N.IMPRESSO, C.DATASAIDA FROM NOTAMED N INNER JOIN CPS1 C ON (C.CODIGOCPS = N.CODIGOCPS) WHERE N.A_NOTAMED = :N"));
    n.setParam(QStringLiteral("N"), prescricao);
    n.open();
    if (n.eof() || n.field(0)->asString().trimmed() != QLatin1String("S")) {
        ui::information(QStringLiteral("Prescrição não está finalizada"));
        return;
    }
    const QDate hojeLista = hoje ? hoje() : QDate::currentDate();
    // A patient discharged today can still be served; a discharge dated any other day refuses.
    // With today the 10th, a discharge on the 10th passes and one on the 9th does not. The refusal
    // also cancels what was being written in the order page.
    if (!n.field(1)->isNull() && n.field(1)->asDateTime().date() != hojeLista) {
        ui::warning(QStringLiteral("Paciente se Encontra de Alta!"));
        ActCancelar();
        MostraPedido(0);
        return;
    }
    n.close();
    m_convertendo = true;
    // Clears the flag on every way out, including a dismissed dialog, a refusal or an exception.
    // Left set, it would block later double clicks and keep the timer from refreshing the list.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{m_convertendo};
    if (!MostraPrescricaoJanela) MostraPrescricaoJanela = new TMostraPrescricao(this);
    MostraPrescricaoJanela->Mostra(prescricao, parte);
    if (MostraPrescricaoJanela->exec() != QDialog::Accepted) return;
    // Done only after the dialog was accepted, so backing out of it leaves an order still being
    // written untouched. Once accepted, those unsaved changes are discarded to make way for the
    // new order.
    if (registro::editando(PV1)) ActCancelar();
    farmacia::DadosPedido d;
    d.prescricao = prescricao;
    d.atendimento = atendimento;
    d.ccusto = MostraPrescricaoJanela->CCusto();
    // A negative value from the dialog becomes 0.
    d.tratamento = std::max(0, MostraPrescricaoJanela->Tratamento());
    d.usuario = registro::usuario().toInt();
    d.estoque = pedido::estoquePadrao();
    d.agora = QDateTime::currentDateTime();
    d.parametro = [](const QString& nome) { return LeParametro(nome); };
    const farmacia::Resultado r = farmacia::convertePrescricao(*s.Fatura, *s.Almoxa, d, parte);
    // The conversion works across two databases, so each transaction is committed separately, and
    // before the result is examined. An exception skips both commits. The retaining form keeps the
    // transactions usable for the queries that share them.
    s.TransFatura->commitRetaining();
    s.TransAlmoxa->commitRetaining();
    // Number 0 means no order was made; recusa then holds the message and tipo its kind. The list
    // is reread in this case as well.
    if (r.numero == 0) {
        ui::showMessage(r.tipo, r.recusa);
        w_ProcessaClick();
        return;
    }
    MostraPedido(r.numero);
    w_ProcessaClick();
    PageControl2->setCurrentWidget(m_ui->TabPedido);
    PageControl1->setCurrentWidget(m_ui->TabKits);
    // The print button gets the focus because printing is what confirms the order.
    Printer->setFocus();
}

void TCad_PV::HorarioTodosClick()
{
    // The button remembers its own last action, not the state of the boxes: hours ticked by hand
    // do not change it, so the first click ticks them all even if some already were.
    m_horasTodas = !m_horasTodas;
    for (QCheckBox* c : m_ui->TabAprazamento->findChildren<QCheckBox*>())
        if (c->objectName().startsWith(QLatin1String("Selecao"))) c->setChecked(m_horasTodas);
    BotaoConsultaAprazaClick();
}

// Builds the dose filter from the ticked hours, the calendar's day and the wards, then reopens the
// schedule. The text is composed in full first, and the parameters it names are bound after it is
// in place.
void TCad_PV::BotaoConsultaAprazaClick()
{
    Ui::TCad_PV& u = *m_ui;
    QString filtro = QStringLiteral("WHERE ");
    // Adds one condition for each of HD0 to HD23: an item with a value in any of the 24 columns is
    // left out.
    for (int h = 0; h < 24; ++h) filtro += QStringLiteral("N2.HD%1 IS NULL AND ").arg(h);
    // The false 1=2 gives the OR list a first term, so windows can be appended uniformly. With no
    // hour ticked it stands alone and the list comes out empty instead of unfiltered.
    filtro += QStringLiteral("(P.DATAHORA IS NOT NULL) AND (P.OK1 IS NOT NULL) AND ((1=2)");
    const QDate dia = u.MonthCalendar1->selectedDate();
    QList<int> horas;
    for (int h = 0; h < 24; h += 2) {
        // The first box is named Selecao0, the others carry two digits: Selecao02, Selecao04 up to
        // Selecao22. A missing box counts as unticked.
        auto* c = u.TabAprazamento->findChild<QCheckBox*>(h == 0 ? QStringLiteral("Selecao0") : QStringLiteral("Selecao%1").arg(h, 2, 10, QLatin1Char('0')));
        if (!c || !c->isChecked()) continue;
        horas << h;
        // Both %1 take the hour, giving each window its own pair of parameters: for 14 they are
        // I14 and F14, bound below to 14:00:00 and 15:59:59 of the calendar's day.
        filtro += QStringLiteral(" OR (P.DATAHORA>=:I%1 AND P.DATAHORA<=:F%1)").arg(h);
    }
    filtro += QStringLiteral(" )");
    if (!u.TodasAlas->isChecked())
        filtro += QStringLiteral(" AND (SELECT FIRST 1 A_ALA FROM INTER4 WHERE CODIGOINT=P.CODIGOCPS ORDER BY DATA DESC, HORA DESC) in( ") +
                  cadPvPrescAlas(alasMarcadas(false, u.clbTipo1)) + QStringLiteral(") ");
    const QDate referencia = hoje ? hoje() : QDate::currentDate();
    IPD->close();
    IPD->sql()[kLinhaFiltroIPD] = filtro;
    // The procedure's range is centred on today, not on the day picked in the calendar; the hour
    // windows then narrow its rows to that day.
    IPD->setParam(QStringLiteral("DATA1"), referencia.addDays(-1));
    IPD->setParam(QStringLiteral("DATA2"), referencia.addDays(1));
    // Binds just the windows written into the filter, since the parameters of an unticked hour do
    // not exist in the text.
    for (int h : horas) {
        IPD->setParam(QStringLiteral("I%1").arg(h), QDateTime(dia, QTime(h, 0)));
        IPD->setParam(QStringLiteral("F%1").arg(h), QDateTime(dia, QTime(h + 1, 59, 59)));
    }
    IPD->open();
}

void TCad_PV::BitBtn9Click()
{
    if (!IPD->active() || IPD->isEmpty()) return;
    // What is returned is itself a callable that may be unset; without it there is no sheet to
    // show, and the timer is left as it was.
    if (!farmacia::fichaItensPrescricao()) return;
    // Stopped so that the list is not reread while the sheet is on screen. The start afterwards
    // counts a full minute from the closing.
    TimerPrescricao->stop();
    mostraImpressao(farmacia::fichaItensPrescricao()(IPD->fieldByName(QStringLiteral("PRESCRICAO"))->asInteger()), false);
    TimerPrescricao->start();
}

// Makes one order from the selected doses. All rows are checked before anything is written, so a
// single unsuitable dose stops the whole command and leaves no partial order.
void TCad_PV::BitBtn10Click()
{
    if (!IPD->active() || IPD->isEmpty()) return;
    TSGBD& s = *SGBD();
    if (!s.Almoxa) return;
    ExigeDireito(this, "INCLUIR");
    const QList<int> linhas = CheckDBGrid1->selectedRowNumbers();
    if (linhas.isEmpty()) return;
    const auto valor = [this](int linha, const char* campo) { return CheckDBGrid1->valueAt(linha, QLatin1String(campo)); };
    const int prescricao = valor(linhas.first(), "PRESCRICAO").toInt();
    QList<farmacia::Dose> doses;
    for (int l : linhas) {
        if (valor(l, "SUSPENSO").toString().trimmed() == QLatin1String("S")) {
            ui::information(QStringLiteral("Item da prescrição SUSPENSO pelo profissional. impossível dispensar"));
            return;
        }
        // Any discharge date refuses here, even today's, which is stricter than the conversion of
        // a prescription by double click.
        if (!valor(l, "DATASAIDA").isNull()) {
            ui::information(QStringLiteral("Paciente se encontra com data de Alta. Impossível dispensar"));
            return;
        }
        // One order is one patient's: doses of another prescription would go to it.
        if (valor(l, "PRESCRICAO").toInt() != prescricao) {
            ui::warning(QStringLiteral("As doses escolhidas são de mais de uma prescrição.\rEscolha as doses de uma prescrição por pedido."));
            return;
        }
        // A missing or zero quantity becomes 1, while 3 stays 3. The values are copied now,
        // because the schedule is reread further down.
        doses << farmacia::Dose{valor(l, "INDICE").toInt(), valor(l, "PACOTE").toInt(), std::max(1, valor(l, "QUANTIDADE").toInt()),
                                valor(l, "DATAHORA").toDateTime()};
    }
    if (registro::editando(PV1)) ActCancelar();
    farmacia::DadosPedido d;
    d.prescricao = prescricao;
    d.atendimento = valor(linhas.first(), "CODIGOCPS").toDouble();
    d.ccusto = valor(linhas.first(), "CCUSTO").toInt();
    // An attendance with no bed to give a cost centre reads as 0 here, and the parameter's cost
    // centre stands in for it.
    if (d.ccusto <= 0) d.ccusto = LeParametro(QStringLiteral("CentroCustroSaidaApraz")).trimmed().toInt();
    d.usuario = registro::usuario().toInt();
    d.estoque = pedido::estoquePadrao();
    d.agora = QDateTime::currentDateTime();
    d.parametro = [](const QString& nome) { return LeParametro(nome); };
    // Depends on the other page's list: false only when that list has a current row whose part is
    // not 1. Part 1 gives true, part 2 gives false, and a closed or empty list gives true.
    const bool solucoes =
        !(NotaMed->active() && !NotaMed->isEmpty() && NotaMed->fieldByName(QStringLiteral("PARCELA"))->asInteger() != 1);
    m_convertendo = true;
    // Run inside a lambda so that the flag is cleared as soon as the order is made, before the
    // schedule is reread and any message is shown.
    const farmacia::Resultado r = [&] {
        struct Fim {
            bool& f;
            ~Fim() { f = false; }
        } fim{m_convertendo};
        return farmacia::pedidoDoses(*s.Fatura, *s.Almoxa, d, doses, solucoes);
    }();
    s.TransFatura->commitRetaining();
    s.TransAlmoxa->commitRetaining();
    // Reread even after a refusal, so SAIDA and IMPRESSO show the orders as now stored.
    BotaoConsultaAprazaClick();
    if (r.numero == 0) {
        ui::showMessage(r.tipo, r.recusa);
        return;
    }
    MostraPedido(r.numero);
    PageControl2->setCurrentWidget(m_ui->TabPedido);
    PageControl1->setCurrentWidget(m_ui->TabKits);
}

void TCad_PV::GerarPedidoClick()
{
    ExigeDireito(this, "INCLUIR");
    if (!SGBD()->Almoxa) return;
    if (!GeraPedido1) GeraPedido1 = new TGeraPedido1(this);
    GeraPedido1->exec();
}

// Returns -1 when no order could take the lines, otherwise how many were written; 0 means all the
// products were left out or failed.
int TCad_PV::IncluiItensGerados(const QList<ItemGerado>& itens)
{
    TSGBD& s = *SGBD();
    if (!s.Almoxa) return -1;
    // Lines need a stored order, so one still being written is saved first; only then is its
    // number asked for.
    if (registro::editando(PV1)) ActGravar();
    const qint64 numero = numeroAtual();
    if (!numero) {
        ui::information(QStringLiteral("Inclua ou escolha o pedido que vai receber os itens."));
        return -1;
    }
    if (pedido::situacao(*s.Almoxa, *s.TransAlmoxa, numero).impresso == QLatin1String("S")) {
        ui::warning(QStringLiteral("Não Permitido Modificar Pedido Fechado"));
        return -1;
    }
    exigeDireitoItens();
    // The order's context and attendance are read once and serve all the products, as neither
    // changes while the lines are added.
    const pedido::Contexto c = contexto();
    const pedido::Atendimento a = pedido::leAtendimento(*s.Fatura, *s.TransFatura, c.atendimento);
    int feitos = 0;
    emLote([&] {
        for (const ItemGerado& it : itens) {
            // What the order's rules refuse is left out without a word.
            if (it.codigo <= 0 || it.quantidade <= 0) continue;
            // A rule may return several notices, and one with recusa set is enough to leave the
            // product out. Notices that merely warn do not stop the line and are not shown.
            bool recusado = false;
            for (const pedido::Aviso& av : pedido::regrasProduto(pedido::leProduto(*s.Almoxa, *s.TransAlmoxa, it.codigo, c.estoque), c, a))
                recusado = recusado || av.recusa;
            if (const auto q = pedido::recusaQuantidade(*s.Almoxa, *s.TransAlmoxa, it.codigo, c.estoque, it.quantidade); q && q->recusa) recusado = true;
            if (recusado) continue;
            // A line that fails to post makes this false and is cancelled below, so the next
            // append does not start on top of a half-written record. The remaining products still
            // go on.
            const bool ok = ui::runGuarded([&] {
                PV2->append();
                PV2->fieldByName(QStringLiteral("CODIGO"))->setValue(it.codigo);
                PV2->fieldByName(QStringLiteral("QUANTIDADE"))->setValue(it.quantidade);
                PV2->post();
            });
            if (ok)
                ++feitos;
            else if (registro::editando(PV2))
                PV2->cancel();
        }
    });
    // Reopened so that the grid shows the lines as stored.
    PV2->close();
    PV2->open();
    return feitos;
}

/*
 * Shows one part of a prescription with its kits, the components of the selected kit and the
 * solutions, and asks for the cost centre that receives the issue. Mostra stores the prescription
 * and part and opens the header query; abre then loads the grids, the attendance labels, the open
 * treatments and a proposed cost centre. The dialog is accepted only with a cost centre chosen,
 * which the caller reads through CCusto. Mostra has to come before the window is shown, because
 * showEvent repeats abre but does not open the header query.
 */
#include "pharmacy/MostraPrescricao.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>

#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "pharmacy/PedidoProdutos.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_MostraPrescricao.h"

namespace {

QString mostraPrescTexto(db::Query& q, const char* c) { return q.fieldByName(QLatin1String(c))->asString().trimmed(); }

// The prescription grids' rows: every other one tinted.
const QColor kMostraPrescFaixa(254, 240, 218);

}  // namespace

TMostraPrescricao::TMostraPrescricao(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TMostraPrescricao>())
{
    m_ui->setupUi(this);
    TSGBD& s = *SGBD();
    Prescricao = new db::Query(s.Fatura, s.TransFatura, this);
    Prescricao->setSql(QStringList{QStringLiteral("select A_NOTAMED, DATAHORA, TRATAMENTO, CODIGOCPS"), QStringLiteral("from NOTAMED"),
                                   QStringLiteral("WHERE A_NOTAMED = :A_NOTAMED")});
    NotaMed2 = new db::Query(s.Fatura, s.TransFatura, this);
    // A missing quantity counts as 1. The inner join drops items whose kit is not in PACOTE1, so
    // those do not appear in the grid.
    NotaMed2->setSql(QStringList{
        QStringLiteral("SELECT N2.SEQUENCIA, N2.A_NOTAMED, N2.MEDICAMENT, N2.A_KITS, COALESCE(N2.QUANTIDADE,1) AS QUANTIDADE, N2.POSOLOGIA, "
                       "Pacote1.PRESCRICAO, N2.SENECESSARIO, N2.SUSPENSO"),
        QStringLiteral("FROM NOTAMED2 N2"), QStringLiteral("INNER JOIN PACOTE1 Pacote1 ON ( Pacote1.PACOTE = N2.A_KITS )"),
        QStringLiteral("WHERE N2.A_NOTAMED = :PRESCRICAO AND N2.PARCELA = :PARCELA"), QStringLiteral("ORDER BY N2.SEQUENCIA")});
    m_xNotaMed2 = new db::DataSource(NotaMed2, this);
    Pacote2 = new db::Query(s.Fatura, s.TransFatura, this);
    // A component is listed when DISPENSAR is "S" or was never filled in; other values, such as
    // "N", hide it.
    Pacote2->setSql(QStringList{
        QStringLiteral("SELECT Pacote2.PACOTE, Pacote2.QUANTIDADE, Pacote2.Cobrar, M.CODIGOMM, M.A_NOME, Pacote2.DISPENSAR, P1.UNITARIO, M.MULTIDOSE"),
        QStringLiteral("FROM PACOTE2 Pacote2"),
        QStringLiteral("INNER JOIN MATMED M ON (Pacote2.CODIGO=M.CODIGOMM) INNER JOIN PACOTE1 P1 ON (P1.PACOTE=PACOTE2.PACOTE)"),
        QStringLiteral("WHERE Pacote2.PACOTE = :A_KITS AND ((Pacote2.DISPENSAR IS NULL) or (Pacote2.DISPENSAR='S'))"), QStringLiteral("ORDER BY M.A_NOME"),
        QStringLiteral("ASC")});
    // The A_KITS parameter is set nowhere in this class: it comes from the field of that name in
    // the current row of NotaMed2, so moving through the kits changes the components shown.
    Pacote2->setMasterSource(m_xNotaMed2);
    m_xPacote2 = new db::DataSource(Pacote2, this);
    NotaMed12 = new db::Query(s.Fatura, s.TransFatura, this);
    NotaMed12->setSql(QStringList{QStringLiteral("SELECT SOLUCAO, APRESENTACAO, ELETROLITO, EQUIPO, LIVRO, QUANTIDADE, SUSPENSO, OBS FROM NOTAMED12"),
                                  QStringLiteral("WHERE PRESCRICAO = :PRESCRICAO"), QStringLiteral("ORDER BY SEQUENCIA")});
    m_xNotaMed12 = new db::DataSource(NotaMed12, this);

    ui::DBGrid* kits = m_ui->DBGrid1;
    kits->setDataSource(m_xNotaMed2);
    kits->setColumns({{QStringLiteral("A_KITS"), QStringLiteral("Kits"), 60},
                      {QStringLiteral("MEDICAMENT"), QStringLiteral("Item que foi descrito pelo profissional "), 380},
                      {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 80},
                      {QStringLiteral("POSOLOGIA"), QStringLiteral("Posologia"), 110},
                      {QStringLiteral("PRESCRICAO"), QStringLiteral("Dispensa Unitário?"), 110},
                      {QStringLiteral("SENECESSARIO"), QStringLiteral("Se Necessário"), 90},
                      {QStringLiteral("SUSPENSO"), QStringLiteral("Suspenso"), 70}});
    // Paints the whole cell itself: background first, then the pen from corKit, then the text.
    // Returning true reports the cell as drawn.
    kits->onDrawColumnCell = [this, kits](QPainter* p, const QStyleOptionViewItem& opt, int linha, db::Field* f) {
        const bool realce = opt.state & QStyle::State_Selected;
        // Selection wins over the banding. Counting from 0, rows 0 and 2 are white and rows 1 and
        // 3 tinted.
        p->fillRect(opt.rect, realce ? opt.palette.color(QPalette::Highlight) : (linha % 2 == 0 ? QColor(Qt::white) : kMostraPrescFaixa));
        p->setPen(corKit(linha, realce));
        // The text is fetched by row number because the painted row is usually not the query's
        // current record; reading the field's value would repeat the current row's text all the
        // way down. A column without a field is drawn empty.
        const QString texto = f ? f->dataSet()->displayTextAt(linha, f->index()) : QString();
        p->drawText(opt.rect.adjusted(3, 0, -3, 0), int(opt.displayAlignment), texto);
        Q_UNUSED(kits);
        return true;
    };
    m_ui->DBGrid2->setDataSource(m_xPacote2);
    m_ui->DBGrid2->setColumns({{QStringLiteral("CODIGOMM"), QStringLiteral("Codigo"), 70},
                               {QStringLiteral("A_NOME"), QStringLiteral("Descrição"), 380},
                               {QStringLiteral("QUANTIDADE"), QStringLiteral("Quant."), 70},
                               {QStringLiteral("COBRAR"), QStringLiteral("Cobrar?"), 70},
                               {QStringLiteral("MULTIDOSE"), QStringLiteral("Multidose"), 80}});
    m_ui->DBGrid3->setDataSource(m_xNotaMed12);
    m_ui->DBGrid3->setColumns({{QStringLiteral("SOLUCAO"), QStringLiteral("Solução"), 220},
                               {QStringLiteral("APRESENTACAO"), QStringLiteral("Apresentação"), 120},
                               {QStringLiteral("ELETROLITO"), QStringLiteral("Eletrolito"), 120},
                               {QStringLiteral("EQUIPO"), QStringLiteral("Equipo"), 100},
                               {QStringLiteral("LIVRO"), QStringLiteral("Aprazamento"), 100},
                               {QStringLiteral("QUANTIDADE"), QStringLiteral("Quant."), 60},
                               {QStringLiteral("SUSPENSO"), QStringLiteral("Suspenso?"), 70},
                               {QStringLiteral("OBS"), QStringLiteral("Observação"), 200}});
    m_ui->DBGrid3->setOddRowColor(kMostraPrescFaixa);
    // The cost centres that may receive the issue.
    db::Query cc(s.Almoxa, s.TransAlmoxa);
    // Without a stock database the list stays empty, CCusto returns 0 and the dialog cannot be
    // accepted.
    if (s.Almoxa) {
        cc.setSql(QStringLiteral("SELECT CCUSTO, A_NOME FROM CCUSTO ORDER BY A_NOME"));
        // The blank first entry holds an invalid QVariant, which toInt turns into 0, so the user
        // has to choose a centre or get one proposed by abre.
        m_ui->w_CCusto->addItem(QString(), QVariant());
        // The name is what the user sees; the code goes into the item data, where CCusto and
        // findData look for it.
        for (cc.open(); !cc.eof(); cc.next()) m_ui->w_CCusto->addItem(cc.field(1)->asString().trimmed(), cc.field(0)->asInteger());
    }
    // This button goes through the cost centre check before accepting, while BitBtn2 rejects
    // directly.
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TMostraPrescricao::~TMostraPrescricao()
{
    for (db::DataSource* f : {m_xNotaMed2, m_xPacote2, m_xNotaMed12}) f->disconnect(this);
}

void TMostraPrescricao::Mostra(int prescricao, int parte)
{
    m_prescricao = prescricao;
    m_parte = parte;
    m_ui->PainelBotoes->setVisible(true);
    // The header query is reopened only here, so abre and Tratamento keep working on this row
    // until the next call.
    Prescricao->close();
    Prescricao->setParam(QStringLiteral("A_NOTAMED"), prescricao);
    Prescricao->open();
    abre();
}

void TMostraPrescricao::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { abre(); });
}

void TMostraPrescricao::abre()
{
    TSGBD& s = *SGBD();
    // The detail query is closed before its master, so it does not try to follow a row that is
    // going away.
    for (db::Query* q : {Pacote2, NotaMed2, NotaMed12}) q->close();
    NotaMed2->setParam(QStringLiteral("PRESCRICAO"), m_prescricao);
    NotaMed2->setParam(QStringLiteral("PARCELA"), m_parte);
    // The solutions are selected by prescription alone; the part number restricts only the kits.
    NotaMed12->setParam(QStringLiteral("PRESCRICAO"), m_prescricao);
    NotaMed2->open();
    // Opened after NotaMed2 because its kit parameter comes from the master's current row.
    Pacote2->open();
    NotaMed12->open();
    for (QLabel* l : {m_ui->w_Atendimento, m_ui->w_Admissao, m_ui->w_Hora, m_ui->w_NomePaciente, m_ui->w_Medico, m_ui->w_Cid, m_ui->w_Principal,
                      m_ui->w_Convenio, m_ui->w_Data})
        l->clear();
    // The grids are already loaded at this point; without a header row only the labels stay empty.
    if (!Prescricao->active() || Prescricao->isEmpty()) return;
    m_ui->w_Data->setText(Prescricao->fieldByName(QStringLiteral("DATAHORA"))->asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    const double cps = Prescricao->fieldByName(QStringLiteral("CODIGOCPS"))->asFloat();
    // A prescription with no attendance still shows its date, but there is no patient, treatment
    // or bed to look up.
    if (cps == 0) return;
    db::Query c(s.Fatura, s.TransFatura);
    // The insurer and the responsible doctor are inner joins, so an attendance lacking either
    // gives no row: the labels stay empty and no bed is searched. A missing patient only leaves
    // the name empty.
    c.setSql(QStringLiteral("SELECT C.CODIGOPLA, C.A_DATAFAT, C.A_HORA, C.A_CID, C.PRINCIPAL, P.A_NOME, CV.A_NOME AS NOMECONVENIO, "
                            "M.A_NOME AS NOMEMEDICO FROM CPS1 C INNER JOIN CONVENIO CV ON (CV.CONVENIO = C.CONVENIO) "
                            "INNER JOIN MEDICOS M ON (M.A_MEDICOS = C.MEDRESP) LEFT JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) "
                            "WHERE C.CODIGOCPS = :C"));
    c.setParam(QStringLiteral("C"), cps);
    c.open();
    // Kept outside the block because the bed lookup further down needs it; 0 matches neither of
    // the plan codes tested there.
    int codigoPla = 0;
    if (!c.isEmpty()) {
        codigoPla = c.fieldByName(QStringLiteral("CODIGOPLA"))->asInteger();
        m_ui->w_Atendimento->setText(QString::number(static_cast<qint64>(cps)));
        m_ui->w_Admissao->setText(c.fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime().toString(QStringLiteral("dd/MM/yyyy")));
        m_ui->w_Hora->setText(c.fieldByName(QStringLiteral("A_HORA"))->asDateTime().toString(QStringLiteral("hh:mm")));
        m_ui->w_NomePaciente->setText(mostraPrescTexto(c, "A_NOME"));
        m_ui->w_Medico->setText(mostraPrescTexto(c, "NOMEMEDICO"));
        m_ui->w_Cid->setText(mostraPrescTexto(c, "A_CID"));
        m_ui->w_Principal->setText(mostraPrescTexto(c, "PRINCIPAL"));
        m_ui->w_Convenio->setText(mostraPrescTexto(c, "NOMECONVENIO"));
    }
    // The parameter is read while the member is still empty; a value found once is kept for later
    // calls.
    if (xSaidaComTratamento.isEmpty()) xSaidaComTratamento = pedido::parametroSaidaComTratamento();
    // Either parameter set to "S" is enough to show the treatment list.
    const bool comTratamento =
        LeParametro(QStringLiteral("habTratamentoPresc")).trimmed() == QLatin1String("S") || xSaidaComTratamento == QLatin1String("S");
    m_ui->lbTratamento->setVisible(comTratamento);
    m_ui->w_tratamento1->setVisible(comTratamento);
    // Emptied even when hidden, so a reload does not append the same treatments again.
    m_ui->w_tratamento1->clear();
    if (comTratamento) {
        // Treatments not yet invoiced and not ended; the prescription's is shown.
        db::Query t(s.Fatura, s.TransFatura);
        t.setSql(QStringLiteral("SELECT DISTINCT T.TRATAMENTO, T.NOME, I.A_DATA FROM INTER2 I INNER JOIN TRATAMENTO T ON (T.TRATAMENTO = I.TRATAMENTO) "
                                "WHERE I.CODIGOINT = :C AND (I.FATURANO = 0 OR I.FATURANO IS NULL) AND (I.A_DATAFIM IS NULL)"));
        t.setParam(QStringLiteral("C"), cps);
        // DISTINCT covers the date as well, so one treatment with two start dates appears as two
        // entries with the same code, told apart by the date in the text.
        for (t.open(); !t.eof(); t.next())
            m_ui->w_tratamento1->addItem(mostraPrescTexto(t, "NOME") + QStringLiteral(" - ") +
                                             t.fieldByName(QStringLiteral("A_DATA"))->asDateTime().toString(QStringLiteral("dd/MM/yyyy")),
                                         t.field(0)->asInteger());
        // When the prescription's treatment is not among the open ones, findData returns -1 and
        // setting that index leaves the box with nothing selected instead of showing the first
        // entry.
        const int i = m_ui->w_tratamento1->findData(Tratamento());
        m_ui->w_tratamento1->setCurrentIndex(i);
    }
    // The attendances that occupy a bed propose the cost centre of the latest bed.
    if (codigoPla == 3 || codigoPla == 7) {
        db::Query l(s.Fatura, s.TransFatura);
        // The newest bed record comes first, and only that first row is used; with two moves on
        // the same day the later time decides.
        l.setSql(QStringList{QStringLiteral("SELECT L.CCUSTO FROM INTER4 I"), QStringLiteral("INNER JOIN LEITOS L ON (L.LEITO=I.LEITO)"),
                             QStringLiteral("WHERE I.CODIGOINT = :C"), QStringLiteral("ORDER BY I.DATA DESC, I.HORA DESC")});
        l.setParam(QStringLiteral("C"), cps);
        l.open();
        // A patient without a bed record, or a bed without a cost centre, brings no proposal.
        if (!l.isEmpty() && !l.field(0)->isNull()) {
            const int i = m_ui->w_CCusto->findData(l.field(0)->asInteger());
            // A centre that is not in the list leaves the current choice as it is.
            if (i >= 0) m_ui->w_CCusto->setCurrentIndex(i);
        }
    }
}

// Gives 0 for the blank entry and for an empty list, since both have no valid item data; callers
// can treat 0 as not chosen.
int TMostraPrescricao::CCusto() const { return m_ui->w_CCusto->currentData().toInt(); }

// Returns the treatment stored with the prescription, not the entry selected in the box, and 0
// when the header query is closed or has no row. abre uses it to preselect the box.
int TMostraPrescricao::Tratamento() const
{
    return Prescricao->active() && !Prescricao->isEmpty() ? Prescricao->fieldByName(QStringLiteral("TRATAMENTO"))->asInteger() : 0;
}

void TMostraPrescricao::BitBtn1Click()
{
    // The warning keeps the dialog open, so an accepted result always comes with a cost centre
    // above 0.
    if (CCusto() <= 0) {
        ui::warning(QStringLiteral("É necessário definir o centro de custo da saída."));
        return;
    }
    accept();
}

QColor TMostraPrescricao::corKit(int linha, bool realce)
{
    // The flag is looked up by row number, as in the cell painter, because the row being drawn
    // need not be the current one. If the query has no such field, the row counts as not
    // suspended.
    const db::Field* f = NotaMed2->findField(QStringLiteral("SUSPENSO"));
    const bool suspenso = f && NotaMed2->displayTextAt(linha, f->index()).trimmed() == QLatin1String("S");
    // Tested before the highlight, so a suspended item stays red even while its row is selected.
    if (suspenso) return QColor(Qt::red);
    return realce ? palette().color(QPalette::HighlightedText) : QColor(Qt::black);
}

// The authorisation desk's other pages: the item's documents, the exam
// reports of the row's patient, and the exams ordered elsewhere that the
// desk ticks as authorised.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <utility>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

#include "authorizations/ControleAutoriza.h"
#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/ImpLaudo2.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Document.h"
#include "platform/ui/CheckDBGrid.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"

namespace {

// Adds the desk's pages for stored documents, exam reports and exams ordered elsewhere, and runs
// the queries behind them. Changing page drives the first two: the handler at the end of
// ligaPaginas loads the page being entered and closes the report queries when another page is
// shown. On the reports page LCPS1 holds the patient's reports, and each change of its row reloads
// LCPS2 and the text shown. The three external lists stay closed until FiltrarExames builds their
// SQL from the chosen status and dates; two of them let the user tick an item as authorised.
const char* const caPagLaudos =
    "SELECT CPSLAUDO1.CODIGOCPS, CPSLAUDO1.CODIGOPAC, CPSLAUDO1.CONVENIO, CPSLAUDO1.A_DATAFAT, CPSLAUDO1.A_HORA, CPSLAUDO1.A_CID, "
    "CPSLAUDO1.DATASAIDA, CPSLAUDO1.HORASAIDA, CPSLAUDO1.SOLCNPJ, CPSLAUDO1.SOLCREMEB, CPSLAUDO1.SOLDATA, CPSLAUDO1.MEDRESP, "
    "CPSLAUDO1.LAUDO, CPSLAUDO1.NOMEMEDICO, CPSLAUDO1.NUMEROORIGEM, CPSLAUDO1.SOLICITAINTER, CID.DESCR "
    "FROM CPSLAUDO1 LEFT JOIN CID ON CID.CID10 = CPSLAUDO1.A_CID WHERE CPSLAUDO1.CODIGOPAC = :CODIGOPAC ORDER BY CPSLAUDO1.A_DATAFAT ASC";

// The page shows only the first row of this result, so the ordering by INDICE decides which exam
// text appears. The left join keeps an exam whose service is not found, with a null A_CODAMB.
const char* const caPagExamesLaudo =
    "SELECT CPSLAUDO2.INDICE, CPSLAUDO2.LAUDO, SERVICOS.A_CODAMB FROM CPSLAUDO2 LEFT JOIN SERVICOS ON SERVICOS.CODIGOSERV = "
    "CPSLAUDO2.CODIGOSERV WHERE CPSLAUDO2.CODIGOCPS2 = :CODIGOCPS AND CPSLAUDO2.LAUDO IS NOT NULL ORDER BY CPSLAUDO2.INDICE";

// The three lists: selection, then the condition line the status choice
// writes, then the ordering. The names are read with the rows.
const char* const caPagPrescricoes =
    "SELECT NOTAMED3.SEQUENCIA, NOTAMED3.A_DATA1, NOTAMED3.A_NOTAMED, NOTAMED3.CODIGOAMB, SERVICOS.A_NOME AS SERVICO, "
    "NOTAMED3.AUTORIZADO, (SELECT A_NOME FROM PACIENTE WHERE PACIENTE.CODIGOPAC = CPS1.CODIGOPAC) AS PACIENTE, "
    "(SELECT A_NOME FROM MEDICOS WHERE MEDICOS.A_MEDICOS = NOTAMED.A_MEDICOS) AS PROFISSIONAL "
    "FROM NOTAMED3 INNER JOIN NOTAMED ON NOTAMED.A_NOTAMED = NOTAMED3.A_NOTAMED "
    "LEFT JOIN CPS1 ON CPS1.CODIGOCPS = NOTAMED.CODIGOCPS LEFT JOIN SERVICOS ON SERVICOS.CODIGOSERV = NOTAMED3.CODIGOSERV";
// The inner join drops an item without its EXAMES1 header, while the left joins keep one whose
// visit or service is not found, with null names. SEQUENCIA must stay in the selection because the
// update statement finds its row by it.
const char* const caPagIntercorrencias =
    "SELECT EXAMES2.SEQUENCIA, EXAMES2.A_DATA1, EXAMES2.A_NOTAMED, EXAMES2.CODIGOAMB, SERVICOS.A_NOME AS SERVICO, "
    "EXAMES2.AUTORIZADO, (SELECT A_NOME FROM PACIENTE WHERE PACIENTE.CODIGOPAC = CPS1.CODIGOPAC) AS PACIENTE, "
    "(SELECT A_NOME FROM MEDICOS WHERE MEDICOS.A_MEDICOS = EXAMES1.A_MEDICOS) AS PROFISSIONAL "
    "FROM EXAMES2 INNER JOIN EXAMES1 ON EXAMES1.A_NOTAMED = EXAMES2.A_NOTAMED "
    "LEFT JOIN CPS1 ON CPS1.CODIGOCPS = EXAMES1.CODIGOCPS LEFT JOIN SERVICOS ON SERVICOS.CODIGOSERV = EXAMES2.CODIGOSERV";
// Here the item table carries its own procedure text, so SERVICOS is not joined, and the date
// column is DATA2 instead of A_DATA1.
const char* const caPagAmbulatorio =
    "SELECT CPS6.SEQUENCIA, CPS6.DATA2, CPS6.CODIGOCPS6, CPS6.CODIGOAMB, CPS6.PROCEDIMENTO, CPS6.QTDE, CPS6.AUTORIZADO, "
    "(SELECT A_NOME FROM PACIENTE WHERE PACIENTE.CODIGOPAC = CPS1.CODIGOPAC) AS PACIENTE, "
    "(SELECT A_NOME FROM MEDICOS WHERE MEDICOS.A_MEDICOS = CPS1.MEDRESP) AS PROFISSIONAL "
    "FROM CPS6 LEFT JOIN CPS1 ON CPS1.CODIGOCPS = CPS6.CODIGOCPS6";

// The condition of a list for the status choice ("Todos", "Não Autorizado", "Autorizados").
QString caPagCondicao(const char* tabela, const char* data, int status)
{
    const QString periodo = QStringLiteral("%1.%2 >= :DATA1 AND %1.%2 <= :DATA2").arg(QLatin1String(tabela), QLatin1String(data));
    if (status == 1) return QStringLiteral("WHERE %1.AUTORIZADO = 'N' AND (%2)").arg(QLatin1String(tabela), periodo);
    if (status == 2) return QStringLiteral("WHERE %1.AUTORIZADO = 'S' AND (%2)").arg(QLatin1String(tabela), periodo);
    return QStringLiteral("WHERE ") + periodo;
}

// The data source made here belongs to the parent widget and is reached later through the grid's
// dataSource(). Lists with a tick column ask for ui::CheckDBGrid; the others take the default.
template <class Grade = ui::DBGrid>
Grade* caPagGrade(QWidget* dono, db::Query* ds, const QList<ui::GridColumn>& colunas)
{
    auto* g = new Grade(dono);
    g->setDataSource(new db::DataSource(ds, dono));
    g->setColumns(colunas);
    if (Dados()) g->setTitleColor(Dados()->CorDBGridTit);
    return g;
}

QWidget* caPagTitulo(QWidget* dono, const QString& texto)
{
    auto* l = new QLabel(texto, dono);
    l->setAlignment(Qt::AlignCenter);
    // The fixed blue stands in when there is no data module or its title colour is not set.
    const QColor cor = Dados() && Dados()->CorTitulo.isValid() ? Dados()->CorTitulo : QColor(0x2f, 0x4f, 0x7f);
    l->setStyleSheet(QStringLiteral("background: %1; color: white; font-weight: bold; padding: 2px").arg(cor.name()));
    return l;
}

// A missing ini object gives the same empty string as a blank entry, so callers have one case to
// handle for both.
QString caPagIni(os::IniFile* ini, const char* chave)
{
    return ini ? ini->readString(QStringLiteral("main"), QLatin1String(chave)).trimmed() : QString();
}

}  // namespace

// PageControl1 must already hold its first page. The handler below tests fixed positions, 1 for
// "Imagens" and 2 for "Laudos", and EnviaEmail also relies on 2, so a tab inserted before them or
// a changed order means changing those numbers too.
void TControleAutoriza::ligaPaginas()
{
    // "Imagens": the documents stored under the item.
    Imagens = new TBancoImagens(PageControl1);
    PageControl1->addTab(Imagens, QStringLiteral("Imagens"));

    // "Laudos".
    auto* laudos = new QWidget(PageControl1);
    auto* lv = new QVBoxLayout(laudos);
    LaudoPaciente = new QLabel(laudos);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Paciente"), laudos));
    topo->addWidget(LaudoPaciente, 1);
    lv->addLayout(topo);
    LCPS1 = new db::Query(this);
    NaPrincipal(*LCPS1);
    LCPS1->setSql(QString::fromUtf8(caPagLaudos));
    LCPS2 = new db::Query(this);
    NaPrincipal(*LCPS2);
    LCPS2->setSql(QString::fromUtf8(caPagExamesLaudo));
    GradeLaudos = caPagGrade(laudos, LCPS1,
                             {{QStringLiteral("CODIGOCPS"), QStringLiteral("Laudo"), 70},
                              {QStringLiteral("NUMEROORIGEM"), QStringLiteral("Numero de Origem"), 110},
                              {QStringLiteral("A_DATAFAT"), QStringLiteral("Data"), 120},
                              {QStringLiteral("A_CID"), QStringLiteral("Cid"), 50},
                              {QStringLiteral("DESCR"), QStringLiteral("Descrição do CID"), 300},
                              {QStringLiteral("SOLICITAINTER"), QStringLiteral("Núm. Solicitação"), 110}});
    GradeLaudos->setToolTip(QStringLiteral("Duplo Click para Selecionar"));
    GradeLaudos->setMaximumHeight(180);
    // The reports of this request stand out from the patient's others.
    GradeLaudos->onDrawColumnCell = [this](QPainter* p, const QStyleOptionViewItem& o, int linha, db::Field* f) {
        // The row being painted is compared, not the current one. Without an open request no row
        // matches, and all are drawn in the highlight colours.
        const bool daSolicitacao = Solicitacao->active() && !Solicitacao->isEmpty()
                                   && GradeLaudos->valueAt(linha, QStringLiteral("SOLICITAINTER")).toInt()
                                          == Solicitacao->fieldByName(QStringLiteral("NUMERO"))->asInteger();
        // Saving and restoring the painter keeps this pen from carrying over into whatever is
        // drawn next.
        p->save();
        p->fillRect(o.rect, daSolicitacao ? (Dados() ? Dados()->CorDBGrid : QColor(Qt::lightGray)) : o.palette.highlight().color());
        p->setPen(daSolicitacao ? QColor(Qt::black) : o.palette.highlightedText().color());
        const QVariant v = GradeLaudos->valueAt(linha, f->fieldName());
        // The cell is drawn by hand, so dates have to be formatted here; other types use their
        // plain text form.
        const QString texto = v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")) : v.toString();
        p->drawText(o.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, texto);
        p->restore();
        return true;
    };
    lv->addWidget(GradeLaudos);
    TextoLaudo = new QTextEdit(laudos);
    TextoLaudo->setReadOnly(true);
    lv->addWidget(TextoLaudo, 1);
    auto* baseLaudo = new QHBoxLayout;
    LaudoData = new QLabel(laudos);
    LaudoSolicitante = new QLabel(laudos);
    ImprimirLaudo = new QPushButton(QStringLiteral("Imprimir Laudo"), laudos);
    LaudoDireto = new QCheckBox(QStringLiteral("Direto p/ Impressora"), laudos);
    baseLaudo->addWidget(new QLabel(QStringLiteral("Data"), laudos));
    baseLaudo->addWidget(LaudoData);
    baseLaudo->addSpacing(20);
    baseLaudo->addWidget(new QLabel(QStringLiteral("Solicitante"), laudos));
    baseLaudo->addWidget(LaudoSolicitante, 1);
    baseLaudo->addWidget(ImprimirLaudo);
    baseLaudo->addWidget(LaudoDireto);
    baseLaudo->addSpacing(20);
    baseLaudo->addWidget(new QLabel(QStringLiteral("Movimentação"), laudos));
    const char* const movimentos[] = {"Primeiro Registro", "Registro Anterior", "Proximo Registro", "Ultimo Registro"};
    const char* const simbolos[] = {"|<", "<", ">", ">|"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QLatin1String(simbolos[i]), laudos);
        b->setToolTip(QString::fromUtf8(movimentos[i]));
        b->setMaximumWidth(36);
        // The button's position is captured by value and is the code MoveLaudo expects: 0 first, 1
        // previous, 2 next, 3 last.
        connect(b, &QPushButton::clicked, this, ui::guarded([this, i] { MoveLaudo(i); }));
        baseLaudo->addWidget(b);
    }
    lv->addLayout(baseLaudo);
    PageControl1->addTab(laudos, QStringLiteral("Laudos"));
    connect(ImprimirLaudo, &QPushButton::clicked, this, ui::guarded([this] { ImprimirLaudoClick(); }));
    connect(GradeLaudos->dataSource(), &db::DataSource::recordChanged, this, ui::guarded([this] {
                // The signal can also arrive while the list is closed, when there are no fields to
                // read.
                if (!LCPS1->active()) return;
                LCPS2->close();
                // With no report the parameter is null, and since an SQL comparison with null is
                // never true, LCPS2 opens with no rows.
                LCPS2->setParam(QStringLiteral("CODIGOCPS"), LCPS1->isEmpty() ? QVariant() : LCPS1->fieldByName(QStringLiteral("CODIGOCPS"))->value());
                LCPS2->open();
                const bool vazio = LCPS1->isEmpty();
                LaudoData->setText(vazio ? QString() : LCPS1->fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime().toString(QStringLiteral("dd/MM/yyyy")));
                LaudoSolicitante->setText(vazio ? QString() : LCPS1->fieldByName(QStringLiteral("NOMEMEDICO"))->asString().trimmed());
                // Three cases: no report clears the text, per-exam mode shows the first exam's
                // text or nothing, and otherwise the report's own text is shown.
                if (vazio) TextoLaudo->clear();
                else if (LaudoPorExame) TextoLaudo->setPlainText(LCPS2->isEmpty() ? QString() : LCPS2->fieldByName(QStringLiteral("LAUDO"))->asString());
                else TextoLaudo->setPlainText(LCPS1->fieldByName(QStringLiteral("LAUDO"))->asString());
            }));
    // Per-exam texts unless the workstation, the user and the company all say otherwise.
    const QString local = caPagIni(Arquivos::IniConfig.get(), "laudoporexame");
    const QString usuario = caPagIni(Arquivos::IniUsuario.get(), "laudoporexame");
    // An empty entry counts as yes. With "0" for the workstation, "0" for the user and "N" for the
    // company the result is false; leave the user's entry blank and it becomes true.
    LaudoPorExame = (local.isEmpty() || local == QLatin1String("1")) || (usuario.isEmpty() || usuario == QLatin1String("1"))
                    || LeParametro(QStringLiteral("LaudoPorExameGeral")) == QLatin1String("S");

    // "Exames Externos".
    auto* externos = new QWidget(PageControl1);
    auto* eh = new QHBoxLayout(externos);
    auto* grupo = new QGroupBox(QStringLiteral(" Intervalo de Data "), externos);
    auto* gv = new QVBoxLayout(grupo);
    w_IntervaloExames = new QComboBox(grupo);
    w_IntervaloExames->addItems({QStringLiteral("Hoje"), QStringLiteral("Ontem"), QStringLiteral("Ultimos 7 dias"), QStringLiteral("Mês atual"),
                                 QStringLiteral("Ultimo Mês"), QStringLiteral("Ultimos 30 dias")});
    w_Data1 = new QDateEdit(QDate::currentDate(), grupo);
    w_Data2 = new QDateEdit(QDate::currentDate(), grupo);
    for (QDateEdit* d : {w_Data1, w_Data2}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    StatusExames = new QComboBox(grupo);
    StatusExames->addItems({QStringLiteral("Todos"), QStringLiteral("Não Autorizado"), QStringLiteral("Autorizados")});
    FiltrarExamesBotao = new QPushButton(QStringLiteral("Filtrar"), grupo);
    gv->addWidget(w_IntervaloExames);
    gv->addWidget(new QLabel(QStringLiteral("Início"), grupo));
    gv->addWidget(w_Data1);
    gv->addWidget(new QLabel(QStringLiteral("Final"), grupo));
    gv->addWidget(w_Data2);
    gv->addWidget(new QLabel(QStringLiteral(" Status do Exames "), grupo));
    gv->addWidget(StatusExames);
    gv->addWidget(FiltrarExamesBotao);
    gv->addStretch();
    grupo->setMaximumWidth(170);
    eh->addWidget(grupo);
    auto* listas = new QVBoxLayout;
    // Prescriptions are a plain query and can only be read. The other two lists are data sets
    // because their ticks are written back.
    Prescricoes = new db::Query(this);
    NaPrincipal(*Prescricoes);
    Intercorrencias = new db::DataSet(this);
    NaPrincipal(*Intercorrencias);
    // Only AUTORIZADO is written. The remaining columns come from joins and subselects or belong
    // to the order itself, and the row is found by the SEQUENCIA it was read with.
    Intercorrencias->setModifySql(QStringLiteral("UPDATE EXAMES2 SET AUTORIZADO = :AUTORIZADO WHERE SEQUENCIA = :OLD_SEQUENCIA"));
    Intercorrencias->keyFields = QStringLiteral("SEQUENCIA");
    Ambulatorio = new db::DataSet(this);
    NaPrincipal(*Ambulatorio);
    Ambulatorio->setModifySql(QStringLiteral("UPDATE CPS6 SET AUTORIZADO = :AUTORIZADO WHERE SEQUENCIA = :OLD_SEQUENCIA"));
    Ambulatorio->keyFields = QStringLiteral("SEQUENCIA");
    // A tick is stored at once, so the other stations see it on their next reading.
    for (db::DataSet* d : {Intercorrencias, Ambulatorio}) d->afterPost = [](db::DataSet& ds) { TDados::PacienteAfterPost(ds); };
    GradePrescricoes = caPagGrade(externos, Prescricoes,
                                  {{QStringLiteral("A_DATA1"), QStringLiteral("Data"), 120},
                                   {QStringLiteral("PROFISSIONAL"), QStringLiteral("PROFISSIONAL"), 180},
                                   {QStringLiteral("PACIENTE"), QStringLiteral("PACIENTE"), 200},
                                   {QStringLiteral("A_NOTAMED"), QStringLiteral("NotaMed"), 70},
                                   {QStringLiteral("CODIGOAMB"), QStringLiteral("CODIGOAMB"), 80},
                                   {QStringLiteral("SERVICO"), QStringLiteral("Serviço"), 220},
                                   {QStringLiteral("AUTORIZADO"), QStringLiteral("AUTORIZADO"), 80}});
    GradeIntercorrencias = caPagGrade<ui::CheckDBGrid>(externos, Intercorrencias,
                                      {{QStringLiteral("A_DATA1"), QStringLiteral("Data"), 120},
                                       {QStringLiteral("PACIENTE"), QStringLiteral("Paciente"), 200},
                                       {QStringLiteral("PROFISSIONAL"), QStringLiteral("Profissional"), 180},
                                       {QStringLiteral("A_NOTAMED"), QStringLiteral("Exame no."), 70},
                                       {QStringLiteral("CODIGOAMB"), QStringLiteral("Cod. AMB"), 80},
                                       {QStringLiteral("SERVICO"), QStringLiteral("Descrição do Procedimento"), 220},
                                       {QStringLiteral("AUTORIZADO"), QStringLiteral("Autorizado?"), 80}});
    GradeAmbulatorio = caPagGrade<ui::CheckDBGrid>(externos, Ambulatorio,
                                  {{QStringLiteral("DATA2"), QStringLiteral("Data"), 120},
                                   {QStringLiteral("CODIGOCPS6"), QStringLiteral("C.P.S."), 70},
                                   {QStringLiteral("CODIGOAMB"), QStringLiteral("Cod. AMB"), 80},
                                   {QStringLiteral("PROCEDIMENTO"), QStringLiteral("Procedimento"), 220},
                                   {QStringLiteral("QTDE"), QStringLiteral("Qtde"), 50},
                                   {QStringLiteral("AUTORIZADO"), QStringLiteral("Autorizado?"), 80},
                                   {QStringLiteral("PROFISSIONAL"), QStringLiteral("Profissional"), 180},
                                   {QStringLiteral("PACIENTE"), QStringLiteral("Paciente"), 200}});
    // A tick is written and stored at once; no row is appended here.
    for (auto [g, coluna] : {std::pair{GradeIntercorrencias, 6}, std::pair{GradeAmbulatorio, 5}}) {
        g->setEditable(true);
        // Making the grid editable opens it as a whole, so each column except AUTORIZADO is locked
        // again.
        for (const ui::GridColumn& c : g->dataModel()->columns()) g->setFieldReadOnly(c.fieldName, c.fieldName != QLatin1String("AUTORIZADO"));
        // The number is the zero-based place of AUTORIZADO in the column lists above: 6 for the
        // first grid, 5 for the second. Moving a column there means changing it here.
        g->setCheckColumn(coluna, ui::CheckColumn{true});
        g->allowAppend = false;
        // Insert is caught as well, in keeping with allowAppend being off.
        g->onKeyDown = [](QKeyEvent* e) { return e->key() == Qt::Key_Insert; };
    }
    listas->addWidget(caPagTitulo(externos, QStringLiteral("Prescrição Médica")));
    listas->addWidget(GradePrescricoes, 1);
    listas->addWidget(caPagTitulo(externos, QStringLiteral("Exames de Intercorrência")));
    listas->addWidget(GradeIntercorrencias, 1);
    listas->addWidget(caPagTitulo(externos, QStringLiteral("Atendimento Ambulatório / Emergência")));
    listas->addWidget(GradeAmbulatorio, 1);
    eh->addLayout(listas, 1);
    PageControl1->addTab(externos, QStringLiteral("Exames Externos"));
    connect(FiltrarExamesBotao, &QPushButton::clicked, this, ui::guarded([this] { FiltrarExames(); }));
    connect(w_IntervaloExames, &QComboBox::activated, this, ui::guarded([this] { mudaPeriodoExames(); }));

    // Connected after the tabs are added, so page changes during construction do not run it. The
    // inner function takes no argument, so the page number is captured and the guarded wrapper is
    // called on the spot.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int pagina) {
        ui::guarded([this, pagina] {
            // The edit is dealt with before anything else, because the pages opened next read from
            // the same request row.
            gravaEdicao();
            if (pagina == 1) MostraImagens();
            if (pagina == 2) MostraLaudos();
            else EscondeLaudos();
        })();
    });
}

void TControleAutoriza::MostraImagens()
{
    // Zero means there is no current item. Item 57 opens the documents kept under "sola57".
    const int indice = indiceAtual();
    // Documents of a request item are kept under "sola" and the item.
    Imagens->AbreImagens(indice ? QStringLiteral("sola%1").arg(indice) : QString());
    Imagens->setFocus();
}

// Reloads the reports for the patient of the current request. It is called on entering the page,
// and by EnviaEmail when the list is still closed.
void TControleAutoriza::MostraLaudos()
{
    LaudoPaciente->setText(indiceAtual() ? Solicitacao->fieldByName(QStringLiteral("A_NOME"))->asString().trimmed() : QString());
    LCPS1->close();
    // Without a current item the patient code is bound as 0, so the query still opens and the page
    // has a result to work with.
    LCPS1->setParam(QStringLiteral("CODIGOPAC"), indiceAtual() ? Solicitacao->fieldByName(QStringLiteral("CODIGOPAC"))->value() : QVariant(0));
    LCPS1->open();
    LCPS1->first();
    // Sent by hand so that the handler in ligaPaginas refreshes the date, requester and text for
    // the new patient, or clears them if there are no reports.
    Q_EMIT GradeLaudos->dataSource()->recordChanged();
}

// The detail query is closed before the list it depends on. DocumentoLaudo and MoveLaudo test
// whether LCPS1 is active, so both do nothing after this.
void TControleAutoriza::EscondeLaudos()
{
    LCPS2->close();
    LCPS1->close();
}

void TControleAutoriza::MoveLaudo(int para)
{
    if (!LCPS1->active()) return;
    switch (para) {
    case 0: LCPS1->first(); break;
    case 1: LCPS1->prior(); break;
    case 2: LCPS1->next(); break;
    default: LCPS1->last(); break;
    }
}

// Builds the printable form of the report selected on the page. The form has its own LCPS1 and
// LCPS2, opened by AbreLaudo, so going through the exams here does not move the rows on screen.
// The result is empty when nothing is selected or the report is not found.
report::Document TControleAutoriza::DocumentoLaudo()
{
    if (!LCPS1->active() || LCPS1->isEmpty()) return {};
    if (!m_impLaudo) m_impLaudo = new TImpLaudo2(this);
    TImpLaudo2* f = m_impLaudo;
    f->AbreLaudo(LCPS1->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger());
    if (f->LCPS1->isEmpty()) return {};
    // The signature is that of the professional named on the report itself, not on the request,
    // and the flag follows from whether an image was found.
    f->Assinatura = receita::assinatura(f->LCPS1->fieldByName(QStringLiteral("MEDRESP"))->asInteger());
    f->AssinaturaHabilitada = !f->Assinatura.isNull();
    const bool porExame = caPagIni(Arquivos::IniConfig.get(), "laudoporexame") == QLatin1String("1")
                          || LeParametro(QStringLiteral("LaudoPorExameGeral")) == QLatin1String("S");
    f->LaudoDoExame = porExame;
    // One copy per exam text; the report's own text is printed once.
    if (!porExame) return f->Documento();
    report::Document todos;
    // The form's own cursor moves with the loop, so Documento has to be called inside it, once for
    // each exam.
    for (f->LCPS2->first(); !f->LCPS2->eof(); f->LCPS2->next()) {
        db::Field* texto = f->LCPS2->fieldByName(QStringLiteral("LAUDO"));
        // Blank texts get no copy. If all of them are blank the result has no pages, which the
        // callers take as nothing to print or send.
        if (texto->isNull() || texto->asString().trimmed().isEmpty()) continue;
        report::Document copia = f->Documento();
        // The first copy becomes the document and later ones are added to it, so the pages follow
        // the order of the exams.
        if (todos.pages.empty()) todos = std::move(copia);
        else todos.append(std::move(copia));
    }
    return todos;
}

void TControleAutoriza::ImprimirLaudoClick()
{
    const report::Document doc = DocumentoLaudo();
    if (!doc.pages.empty()) receita::mostra(doc, LaudoDireto->isChecked());
}

// Only fills in the two dates; the lists change when the user presses the filter button.
void TControleAutoriza::mudaPeriodoExames()
{
    const QDate hoje = QDate::currentDate();
    QDate ini = hoje, fim = hoje;
    switch (w_IntervaloExames->currentIndex()) {
    case 1: ini = fim = hoje.addDays(-1); break;
    // Both ends count, so seven days means going back six: on 15 March the period starts on 9
    // March. The 30-day choice goes back 29 for the same reason.
    case 2: ini = hoje.addDays(-6); break;
    case 3: ini = QDate(hoje.year(), hoje.month(), 1); break;
    // The end is reached from the start, as the first of the following month less one day, which
    // handles months of any length. On 15 March of a common year this gives 1 to 28 February.
    case 4: ini = QDate(hoje.year(), hoje.month(), 1).addMonths(-1); fim = ini.addMonths(1).addDays(-1); break;
    case 5: ini = hoje.addDays(-29); break;
    default: break;
    }
    w_Data1->setDate(ini);
    w_Data2->setDate(fim);
}

// Rebuilds and reopens the three lists with the same status and period. The dates are taken from
// the two date fields, so a period typed by hand works as well as one from the choice list.
void TControleAutoriza::FiltrarExames()
{
    const int status = StatusExames->currentIndex();
    // Each entry ties a query to its selection, the table and date column for the condition, and
    // its ordering. The table name must be the one used in the selection, because the condition is
    // qualified with it.
    const struct {
        db::Query* ds;
        const char* selecao;
        const char* tabela;
        const char* data;
        const char* ordem;
    } listas[] = {{Prescricoes, caPagPrescricoes, "NOTAMED3", "A_DATA1", "ORDER BY NOTAMED3.SEQUENCIA DESC"},
                  {Intercorrencias, caPagIntercorrencias, "EXAMES2", "A_DATA1", "ORDER BY EXAMES2.A_DATA1 ASC"},
                  {Ambulatorio, caPagAmbulatorio, "CPS6", "DATA2", "ORDER BY CPS6.SEQUENCIA DESC"}};
    for (const auto& l : listas) {
        // A tick still being edited is posted before the list is closed, or it would be lost. The
        // cast gives null for Prescricoes, which is not a data set and has nothing to post.
        if (auto* d = qobject_cast<db::DataSet*>(l.ds); d && d->state() == db::State::Edit) d->post();
        l.ds->close();
        // The three parts have to stay in this order to form valid SQL. The text is set again on
        // each run because the condition depends on the status, and the parameters are bound after
        // it.
        l.ds->setSql(QStringList{QString::fromUtf8(l.selecao), caPagCondicao(l.tabela, l.data, status), QLatin1String(l.ordem)});
        // The whole of the last day counts.
        l.ds->setParam(QStringLiteral("DATA1"), QDateTime(w_Data1->date(), QTime(0, 0)));
        // With 10 March in both fields the period runs from 00:00:00 to 23:59:59 of that day; a
        // bare date would stop at midnight and leave out the day's orders.
        l.ds->setParam(QStringLiteral("DATA2"), QDateTime(w_Data2->date(), QTime(23, 59, 59)));
        l.ds->open();
    }
}

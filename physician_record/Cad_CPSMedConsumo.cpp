/*
 * Fills the page "Consumo" with inner tabs and, below them, a panel of totals and past procedures.
 * Liga builds everything into widgets the window already has and leaves the loading to three
 * signals: the outer tab, the inner tab and the panel's check box. The rows stay in the shared
 * datasets of DadosConta and DadosAtendimento, which are opened as their page shows; leaving
 * "Consumo" closes the account lines and the history. The 30% option is one flag for the whole
 * process, read by a handler that runs before a procedure line is posted.
 */
#include "physician_record/Cad_CPSMedConsumo.h"

#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <memory>

#include "core/Precificacao.h"

#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/U_SGBD.h"
#include "physician_record/Cad_CPSMed.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Event.h"
#include "platform/db/Query.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/PageScroll.h"

namespace {

// The grid is made without a parent, so it belongs to nobody until the caller puts it into a
// layout, whose widget then owns it. Cells can't be edited in place and a click selects the whole
// row.
ui::DBGrid* consumoGrade(const char* nome, db::DataSource* fonte, const QList<ui::GridColumn>& colunas)
{
    auto* g = new ui::DBGrid;
    g->setObjectName(QLatin1String(nome));
    g->setDataSource(fonte);
    g->setColumns(colunas);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Without the Dados module the grid keeps its default colours instead of failing.
    if (Dados()) {
        g->setOddRowColor(Dados()->CorDBGrid);
        g->setTitleColor(Dados()->CorDBGridTit);
    }
    return g;
}

// Wraps the content in a named page and adds it as the last tab, so the order of the calls is the
// order of the tabs. The page is returned because mostraInterna tells the tabs apart by pointer,
// not by index.
QWidget* consumoPagina(QTabWidget* abas, const char* nome, const QString& titulo, QWidget* conteudo)
{
    auto* p = new QWidget;
    p->setObjectName(QLatin1String(nome));
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(conteudo);
    abas->addTab(p, titulo);
    return p;
}

// The attendance's totals as the panel shows them.
void consumoTotais(QLabel* rotulo)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    // With no attendance open the label is emptied, so the totals of the one before don't stay on
    // screen.
    if (!c->active() || c->isEmpty()) {
        rotulo->clear();
        return;
    }
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Brazilian format with two decimals: 1234.5 shows as 1.234,50.
    const auto v = [&](const char* campo) { return br.toString(regra::num(c, campo), 'f', 2); };
    rotulo->setText(QStringLiteral("Honorários: ") + v("VALORTOTAL") + QStringLiteral("    Desconto: ") + v("DESCONTO") +
                    QStringLiteral("    Valor Líquido: ") + v("LIQUIDO") + QStringLiteral("    Mat/Med: ") + v("TOTALMATMED"));
}

// Shared by every record window of the process. It outlives the window, and a new page starts its
// check box from it.
bool consumoAdicional = false;

// The attendance's AIH texts, read-only: the AIH request window edits them.
const char* const kConsumoAIH[][2] = {{"AIH20", "Principais Sinais e sintomas Clinicos"},
                                      {"AIH21", "Condições que Justifiquem a Internação"},
                                      {"AIH22", "Principais resultados de Provas Diagnósticas (Resultados de Exames Relacionados)"}};

}  // namespace

namespace consumomed {

bool dhe() { return consumoAdicional; }
void setDhe(bool ligado) { consumoAdicional = ligado; }

void AdicionalHonorarios(db::DataSet& item)
{
    // Limited to rows being inserted: correcting a stored line with the box ticked leaves its
    // value as it is.
    if (!consumoAdicional || item.state() != db::State::Insert) return;
    // Lines the prices already raised for special hours keep their value.
    if (regra::tx(&item, "DHE") == QLatin1String("S")) return;
    // A line of 100.00 is stored as 130.00. The mark set next also protects against a second pass:
    // if the handler runs twice on one row, the second run finds "S" and returns, so the value
    // doesn't grow to 169.00.
    regra::poe(&item, "VALOR", core::R2(regra::num(&item, "VALOR") * 1.3));
    regra::poe(&item, "DHE", QStringLiteral("S"));
}

// Needs the page "TabConsumo" with a vertical layout, the grid "DBGridConsumo" and the outer tabs
// "PageControl1" to be in the window already, as they are looked up by object name.
void Liga(TCad_CPSMed* janela)
{
    auto* pagina = janela->findChild<QWidget*>(QStringLiteral("TabConsumo"));
    auto* layout = pagina ? qobject_cast<QVBoxLayout*>(pagina->layout()) : nullptr;
    auto* servicos = janela->findChild<ui::DBGrid*>(QStringLiteral("DBGridConsumo"));
    auto* abasAtendimento = janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    // Checked before anything is made or moved, so a window lacking one of the three is left as it
    // was.
    if (!layout || !servicos || !abasAtendimento) return;
    if (auto* rotulo = janela->findChild<QLabel*>(QStringLiteral("LabelConsumo"))) rotulo->hide();

    auto* abas = new QTabWidget;
    abas->setObjectName(QStringLiteral("PageControl3"));
    abas->setToolTip(QStringLiteral("Conta Amb/Emerg."));
    // This takes the grid out of the layout but not away from its parent; adding it to the inner
    // box further down moves it there. The grid keeps its data source and columns.
    layout->removeWidget(servicos);
    auto* caixaHonorarios = new QWidget;
    auto* lh = new QVBoxLayout(caixaHonorarios);
    lh->setContentsMargins(0, 0, 0, 0);
    auto* adicional = new QCheckBox(QStringLiteral("+30%"));
    adicional->setObjectName(QStringLiteral("w_Adicional"));
    adicional->setToolTip(QStringLiteral("Adicionar 30% aos Honorários Medicos"));
    // Set before the signal is connected, so showing the current flag doesn't write it back.
    adicional->setChecked(consumoAdicional);
    lh->addWidget(adicional);
    lh->addWidget(servicos, 1);
    QWidget* honorarios = consumoPagina(abas, "TabSheet1", QStringLiteral("Honorários"), caixaHonorarios);
    // "+30%": procedure lines launched while it is ticked carry 30% more.
    QObject::connect(adicional, &QCheckBox::toggled, janela, [](bool ligado) { setDhe(ligado); });
    // The handler sits on the shared CPS2 dataset and captures nothing of the window, so it stays
    // valid after the window is gone.
    db::chain(DadosConta()->CPS2->beforePost, [](db::DataSet& item) { AdicionalHonorarios(item); });

    auto* fonteMM = new db::DataSource(DadosConta()->CPS3, janela);
    fonteMM->autoEdit = false;
    consumoPagina(abas, "TabSheet2", QStringLiteral("Mat/Med"),
                  consumoGrade("DBGridMatMed", fonteMM,
                               {{QStringLiteral("DATA"), QStringLiteral("Data"), 80},
                                {QStringLiteral("A_CODAMB"), QStringLiteral("Código"), 90},
                                {QStringLiteral("A_NOME"), QStringLiteral("Material/Medicamento"), 300},
                                {QStringLiteral("QUANTIDADE"), QStringLiteral("Qtde"), 50},
                                {QStringLiteral("UNITARIO"), QStringLiteral("Unitário"), 80},
                                {QStringLiteral("TOTAL"), QStringLiteral("Total"), 80}}));
    auto* fonteControle = new db::DataSource(DadosAtendimento()->CPSControle, janela);
    fonteControle->autoEdit = false;
    QWidget* controle = consumoPagina(abas, "TabSheet10", QStringLiteral("Controle"),
                                      consumoGrade("DBGridControle", fonteControle,
                                                   {{QStringLiteral("DETALHE"), QStringLiteral("Observação"), 360},
                                                    {QStringLiteral("DATA"), QStringLiteral("Data"), 110},
                                                    {QStringLiteral("STATUS"), QStringLiteral("Condição"), 100},
                                                    {QStringLiteral("USER1"), QStringLiteral("Usuário"), 70},
                                                    {QStringLiteral("USER2"), QStringLiteral("Modificado"), 70}}));
    // "SUS - AIH": the attendance's AIH texts.
    auto* aih = new QWidget;
    auto* la = new QVBoxLayout(aih);
    la->setContentsMargins(0, 0, 0, 0);
    // Kept in the order of kConsumoAIH: mostraInterna uses one index for the field name and for
    // its editor.
    QList<QPlainTextEdit*> textosAIH;
    for (const auto& t : kConsumoAIH) {
        la->addWidget(new QLabel(QString::fromUtf8(t[1])));
        auto* e = new QPlainTextEdit;
        e->setObjectName(QStringLiteral("w_") + QLatin1String(t[0]));
        e->setReadOnly(true);
        la->addWidget(e, 1);
        textosAIH << e;
    }
    QWidget* paginaAIH = consumoPagina(abas, "tsAIH", QStringLiteral("SUS - AIH"), aih);
    ui::scrollPage(paginaAIH);
    layout->insertWidget(0, abas, 1);

    // The patient's procedures of every attendance.
    auto* procedimentos = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, janela);
    procedimentos->setObjectName(QStringLiteral("Procedimentos"));
    // The patient filter stands in the join condition, which for an inner join works like a WHERE.
    // As all the joins are inner, a line shows only if its service, professional and insurer are
    // all found, and an attendance without lines doesn't appear. The newest billing date comes
    // first.
    procedimentos->setSql(QStringList{
        QStringLiteral("SELECT Cps1.A_DATAFAT, Cps1.CODIGOCPS, Cps1.A_CID, Cps2.HORA, Cps2.DHE, Cps2.VALOR,  Servicos.A_CODAMB, "
                       "Servicos.A_NOME, Medicos.A_NOME AS MEDICO, Convenio.A_NOME AS CONVENIO"),
        QStringLiteral("FROM Cps1"), QStringLiteral("INNER JOIN CPS2 ON (CPS1.CODIGOPAC = :CODIGOPAC and Cps1.CODIGOCPS = Cps2.CODIGOCPS2) "),
        QStringLiteral("INNER JOIN SERVICOS Servicos ON (Cps2.CODIGOSERV = Servicos.CODIGOSERV) "),
        QStringLiteral("INNER JOIN MEDICOS Medicos ON (Cps2.A_MEDICOS = Medicos.A_MEDICOS) "),
        QStringLiteral("INNER JOIN CONVENIO Convenio ON (Cps1.CONVENIO = Convenio.CONVENIO) "), QStringLiteral("ORDER BY CPS1.A_DATAFAT "),
        QStringLiteral("DESC")});
    // The two fields are declared ahead of the first open to carry their display formats; the
    // other columns have none set here.
    procedimentos->addField(QStringLiteral("HORA"))->displayFormat = QStringLiteral("hh:mm");
    procedimentos->addField(QStringLiteral("A_DATAFAT"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    auto* fonteProc = new db::DataSource(procedimentos, janela);
    fonteProc->autoEdit = false;

    auto* painel = new QFrame;
    painel->setObjectName(QStringLiteral("Panel45"));
    auto* lp = new QVBoxLayout(painel);
    lp->setContentsMargins(0, 0, 0, 0);
    auto* linha = new QHBoxLayout;
    auto* exibe = new QCheckBox(QStringLiteral("Exibir atendimentos anteriores"));
    exibe->setObjectName(QStringLiteral("CheckBox11"));
    exibe->setChecked(true);
    auto* totais = new QLabel;
    totais->setObjectName(QStringLiteral("PanelTotais"));
    linha->addWidget(exibe);
    linha->addStretch();
    linha->addWidget(totais);
    lp->addLayout(linha);
    ui::DBGrid* grade = consumoGrade("GridProcedimentox", fonteProc,
                                     {{QStringLiteral("A_DATAFAT"), QStringLiteral("Data"), 80},
                                      {QStringLiteral("HORA"), QStringLiteral("Hora"), 50},
                                      {QStringLiteral("CODIGOCPS"), QStringLiteral("Atend."), 60},
                                      {QStringLiteral("A_CODAMB"), QStringLiteral("Código"), 80},
                                      {QStringLiteral("A_NOME"), QStringLiteral("Serviço"), 240},
                                      {QStringLiteral("MEDICO"), QStringLiteral("Profissional"), 160},
                                      {QStringLiteral("CONVENIO"), QStringLiteral("Convênio"), 120},
                                      {QStringLiteral("A_CID"), QStringLiteral("CID"), 50},
                                      {QStringLiteral("DHE"), QStringLiteral("DHE"), 40},
                                      {QStringLiteral("VALOR"), QStringLiteral("Valor"), 80}});
    lp->addWidget(grade, 1);
    // Same height as CheckBox11Click gives the open panel; change both together.
    painel->setFixedHeight(175);
    layout->addWidget(painel);

    // Closed first so that the new patient code takes effect on open, which also brings in lines
    // stored since the last reading.
    const auto abreProcedimentos = [procedimentos] {
        procedimentos->close();
        const int paciente = regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPAC");
        procedimentos->setParam(QStringLiteral("CODIGOPAC"), paciente);
        procedimentos->open();
    };
    // "Exibir atendimentos anteriores": the totals and the list go with the box.
    const auto CheckBox11Click = [=] {
        const bool exibir = exibe->isChecked();
        totais->setVisible(exibir);
        grade->setVisible(exibir);
        // The 20 pixels left when folded hold the check box itself, so the list can be brought
        // back.
        painel->setFixedHeight(exibir ? 175 : 20);
        if (exibir) {
            // The totals are copied into the label here and aren't bound to the dataset; they are
            // read again when the page is entered or the box ticked.
            consumoTotais(totais);
            abreProcedimentos();
        } else {
            // A hidden list holds no open query.
            procedimentos->close();
        }
    };
    // Slots that touch datasets run through ui::runGuarded, as Qt doesn't support exceptions
    // leaving a slot.
    QObject::connect(exibe, &QCheckBox::toggled, janela, [CheckBox11Click] { ui::runGuarded(CheckBox11Click); });

    const auto TabSheet1Show = [] {
        // An open dataset is left alone, which keeps its current row when the user moves between
        // inner tabs.
        if (!DadosConta()->CPS2->active()) DadosConta()->CPS2->open();
    };
    // Loads what the current inner page needs. The index is ignored in favour of the page pointer.
    // "Mat/Med" has no pointer of its own and is what remains in the last branch, so a further
    // page needs its own test before that one.
    const auto mostraInterna = [=](int) {
        QWidget* atual = abas->currentWidget();
        if (atual == honorarios) TabSheet1Show();
        else if (atual == paginaAIH) {
            // Copied from CPS1 on each showing, with the RTF reduced to plain text.
            for (int i = 0; i < textosAIH.size(); ++i)
                textosAIH[i]->setPlainText(text::plainTextOf(regra::txAberto(DadosAtendimento()->CPS1, kConsumoAIH[i][0])).trimmed());
        } else if (atual == controle) {
            // Read again on each showing, unlike the procedure and material lines, which are
            // opened only if closed.
            DadosAtendimento()->CPSControle->close();
            DadosAtendimento()->CPSControle->open();
        } else if (!DadosConta()->CPS3->active()) {
            DadosConta()->CPS3->open();
        }
    };
    // Connected after the tabs were added: the first addTab already changes the current page and
    // would otherwise run a query while the window is being built.
    QObject::connect(abas, &QTabWidget::currentChanged, janela, [mostraInterna](int i) { ui::runGuarded([&] { mostraInterna(i); }); });

    // Entering "Consumo" shows the inner page and the panel for the attendance;
    // leaving it closes what it opened.
    auto anterior = std::make_shared<QPointer<QWidget>>(abasAtendimento->currentWidget());
    // The lambda copies what it captures, so the previous page is held through a shared pointer; a
    // plain copy would lose the update between calls. QPointer turns null if that page is deleted.
    QObject::connect(abasAtendimento, &QTabWidget::currentChanged, janela, [=](int) {
        ui::runGuarded([=] {
            QWidget* atual = abasAtendimento->currentWidget();
            // Only a move away from "Consumo" closes the datasets; changes between other pages
            // leave them open for whoever uses them.
            if (anterior->data() == pagina && atual != pagina) {
                DadosConta()->CPS2->close();
                DadosConta()->CPS3->close();
                procedimentos->close();
            }
            *anterior = atual;
            // The previous page was recorded just above, before this return, so leaving is noticed
            // even when there was no attendance on entry.
            if (atual != pagina || !DadosAtendimento()->CPS1->active() || DadosAtendimento()->CPS1->isEmpty()) return;
            // Called directly because entering the outer page doesn't change the inner tab, and so
            // sends no signal for it.
            mostraInterna(abas->currentIndex());
            if (exibe->isChecked()) CheckBox11Click();
        });
    });
}

}  // namespace consumomed

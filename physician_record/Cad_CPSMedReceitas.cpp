// The tab "Receitas" of the physician's record: the documents of the
// attendance (TfrImpresso) with, as one more page of it, the prescription
// items (TfrImpressoV2) beside the physician's medication models.
#include <QtCore/QMimeData>
#include <QtCore/QPoint>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextDocumentFragment>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>
#include <memory>
#include <optional>

#include "clinical_documents/frImpresso.h"
#include "clinical_documents/frImpressoV2.h"
#include "clinical_documents/frMedicacaoModelo.h"
#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "lookups/Consulta.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/Manipulados.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_Cad_CPSMed.h"

namespace {

// The drug and the materials lookups of the generic dialog; the choice, or none.
std::optional<QString> cadCpsMedBrasindice()
{
    TConsulta c;
    if (c.ShowBras() != TConsulta::Escolheu) return std::nullopt;
    return c.texto(QStringLiteral("BrasIndice"));
}

std::optional<QString> cadCpsMedMatMed()
{
    TConsulta c;
    if (c.ShowMatMed() != TConsulta::Escolheu || !c.Query1 || !c.Query1->active() || c.Query1->isEmpty()) return std::nullopt;
    return c.Query1->fieldByName(QStringLiteral("A_NOME"))->asString();
}

int cadCpsMedAtendimento()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return 0;
    return c->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger();
}

}  // namespace

void TCad_CPSMed::ligaReceitas()
{
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabReceitas"));
    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    frImpresso1 = new TfrImpresso(pagina);
    frImpresso1->ModoProntuario();
    frImpresso1->setObjectName(QStringLiteral("frImpresso1"));
    frImpresso1->buscaBrasindice = cadCpsMedBrasindice;
    frImpresso1->buscaMatMed = cadCpsMedMatMed;
    layout->addWidget(frImpresso1);

    auto* itens = new QWidget;
    itens->setObjectName(QStringLiteral("TabItensReceita"));
    auto* lado = new QHBoxLayout(itens);
    frImpressoV21 = new TfrImpressoV2(itens);
    frImpressoV21->setObjectName(QStringLiteral("frImpressoV21"));
    // The medication models on their own page beside the items.
    auto* paginasModelos = new QTabWidget(itens);
    paginasModelos->setObjectName(QStringLiteral("PageControlModelos"));
    auto* modelos = new TfrMedicacaoModelo(paginasModelos);
    modelos->setObjectName(QStringLiteral("frMedicacaoModelo1"));
    modelos->buscaMatMed = cadCpsMedMatMed;
    paginasModelos->addTab(modelos, QStringLiteral("Cadastro de Medicações"));
    lado->addWidget(frImpressoV21, 3);
    lado->addWidget(paginasModelos, 2);
    frImpresso1->PageControl1->addTab(itens, QStringLiteral("Receitas"));
    frManipulado1 = new TfrManipulado;
    frManipulado1->setObjectName(QStringLiteral("frManipulado1"));
    if (LeParametro(QStringLiteral("ocultarmanipulados")).trimmed() != QLatin1String("S")) {
        frImpresso1->PageControl1->insertTab(frImpresso1->PageControl1->indexOf(itens), frManipulado1, QStringLiteral("Prod. Manipulados"));
    } else {
        // Hidden by the company: the page is kept out of sight.
        frManipulado1->setParent(pagina);
        frManipulado1->hide();
    }

    // The document editor's menu brings in the text selected in the
    // attendance, through the clipboard (without a selection, what the
    // clipboard already holds). The selection is the one the physician made
    // there: saving the attendance on leaving its page shows the text again
    // and would lose it.
    ui::DBRichEdit* editor = frImpresso1->EditorCadReceita;
    auto selecao = std::make_shared<QTextDocumentFragment>();
    const auto guardaSelecao = [this, selecao] {
        if (m_ui->QueixadoPaciente->hasFocus()) *selecao = m_ui->QueixadoPaciente->textCursor().selection();
    };
    connect(m_ui->QueixadoPaciente, &QTextEdit::selectionChanged, this, guardaSelecao);
    connect(m_ui->QueixadoPaciente, &QTextEdit::cursorPositionChanged, this, guardaSelecao);
    auto* copia = new QAction(QStringLiteral("Copia atendimento Médico"), editor);
    copia->setObjectName(QStringLiteral("CopiaatendimentoMdico1"));
    connect(copia, &QAction::triggered, this, ui::guarded([editor, selecao] {
                if (!selecao->isEmpty()) {
                    auto* dados = new QMimeData;
                    dados->setHtml(selecao->toHtml());
                    dados->setText(selecao->toPlainText());
                    QGuiApplication::clipboard()->setMimeData(dados);
                }
                editor->paste();
            }));
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, this, [editor, copia](const QPoint& ponto) {
        std::unique_ptr<QMenu> menu(editor->createStandardContextMenu(ponto));
        menu->addSeparator();
        menu->addAction(copia);
        menu->exec(editor->viewport()->mapToGlobal(ponto));
    });

    QTabWidget* abas = m_ui->PageControl1;
    abas->insertTab(abas->indexOf(m_ui->TabExames), pagina, QStringLiteral("Receitas"));
    // Each time the tab or its items page is shown, it opens on the current attendance.
    connect(abas, &QTabWidget::currentChanged, this, [this, pagina, abas] {
        if (abas->currentWidget() != pagina) return;
        ui::runGuarded([this] {
            const int cps = cadCpsMedAtendimento();
            if (cps > 0) frImpresso1->Load(cps);
        });
    });
    connect(frImpresso1->PageControl1, &QTabWidget::currentChanged, this, [this, itens] {
        QWidget* atual = frImpresso1->PageControl1->currentWidget();
        if (atual != itens && atual != frManipulado1) return;
        ui::runGuarded([this, atual, itens] {
            const int cps = cadCpsMedAtendimento();
            if (cps <= 0) return;
            if (atual == itens) frImpressoV21->Load(cps);
            else frManipulado1->Load(cps);
        });
    });
}

/*
 * Wires the account audit into the attendance window through one setup call, Liga, after which the
 * work is driven by signals. Tab changes and record changes load the current attendance into an
 * audit frame, and a checkable menu entry shows or hides a grid column. The denial commands pass a
 * grid and its dataset to GlosaSelecionados, which turns selected rows into record numbers, edits
 * and posts each one, then commits once. Datasets and the transaction belong to shared data
 * modules, so the edits act on the same records the window shows.
 */
#include "attendance/Cad_CPSAuditoria.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtGui/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtCore/QItemSelectionModel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <algorithm>

#include "attendance/Cad_CPS.h"
#include "attendance/ListaOperacoes.h"
#include "attendance/frAuditoria.h"
#include "data/Acessos.h"
#include "data/Dados.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosInternacao.h"
#include "data/U_SGBD.h"
#include "lookups/Consulta.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace cadcpsauditoria {

std::function<int()> escolheGlosa;

namespace {

// Gives 0 when there is no lookup, when nothing was chosen or when the code is not a number, so
// the caller needs a single test for "no reason".
int auditoriaJanelaGlosa()
{
    if (escolheGlosa) return escolheGlosa();
    TConsulta* c = Consulta();
    if (!c || c->mostra(QStringLiteral("Glosas")) != TConsulta::Escolheu) return 0;
    return c->propriedade(QStringLiteral("CodigoGlosa")).toInt();
}

// Shows or hides a column the way the window's display rules do, so that a
// reopen of the grid keeps it.
void auditoriaJanelaColuna(ui::DBGrid* grade, const QString& campo, bool visivel)
{
    if (!grade || !grade->dataModel()) return;
    QVariantMap mostradas = grade->property("cadCpsColunasMostradas").toMap();
    // The choice is stored before the column is looked up, so it is remembered even while the
    // grid's model lacks that field.
    mostradas.insert(campo, visivel);
    grade->setProperty("cadCpsColunasMostradas", mostradas);
    const int col = grade->dataModel()->columnOfField(campo);
    if (col >= 0) grade->setColumnHidden(col, !visivel);
}

// A command of a grid's menu; hidden when the menu is not the grid's own.
void auditoriaJanelaComando(QWidget* dono, QMenu* menu, const char* nome, const char* texto, ui::DBGrid* grade, db::DataSet* linhas,
                            bool reabre)
{
    if (!grade || !linhas) return;
    // An action already in the menu under this name is reused, which avoids a second entry.
    // Without a menu, a new action belongs to the window instead.
    QAction* a = menu ? menu->findChild<QAction*>(QLatin1String(nome)) : nullptr;
    if (!a) {
        a = new QAction(QString::fromUtf8(texto), menu ? static_cast<QObject*>(menu) : dono);
        a->setObjectName(QLatin1String(nome));
        if (menu) menu->addAction(a);
    }
    a->setText(QString::fromUtf8(texto));
    // Present, not shown, in this design.
    a->setVisible(false);
    // The window is the connection's context, so the connection ends when the window is destroyed.
    // The ALTERAR right is demanded before any question is asked.
    QObject::connect(a, &QAction::triggered, dono, ui::guarded([dono, grade, linhas, reabre] {
        ExigeDireito(dono, "ALTERAR");
        GlosaSelecionados(grade, linhas);
        if (reabre) {
            linhas->close();
            linhas->open();
        }
    }));
}

}  // namespace

void GlosaSelecionados(ui::DBGrid* grade, db::DataSet* linhas)
{
    if (!linhas->active() || linhas->isEmpty()) return;
    const bool externa = ui::confirm(QString::fromUtf8("É auditoria Externa?"));
    const bool negativa = ui::confirm(QString::fromUtf8("Negativa a cobrança nos itens da conta também?"));
    const int motivo = auditoriaJanelaGlosa();
    // Both answers are still only local here, so leaving without a reason changes no row.
    if (motivo <= 0) return;
    QList<int> marcadas;
    if (QItemSelectionModel* s = grade->selectionModel())
        for (const QModelIndex& i : s->selectedRows()) marcadas << i.row();
    // With no whole row selected, the command applies to the current record. Grid rows and record
    // numbers share the same numbering here.
    if (marcadas.isEmpty()) marcadas << linhas->recNo();
    // Selection order depends on how the user clicked; rows picked as 5, 2, 3 are handled as 2, 3,
    // 5.
    std::sort(marcadas.begin(), marcadas.end());
    for (int linha : marcadas) {
        linhas->setRecNo(linha);
        // A row already being edited or inserted keeps its pending values, and the post below
        // saves them together with the reason.
        if (linhas->state() == db::State::Browse) linhas->edit();
        regra::poe(linhas, externa ? "GLOSATIPO2" : "GLOSATIPO", motivo);
        if (negativa) regra::poe(linhas, "COBRAR", QStringLiteral("N"));
        linhas->post();
    }
    // One commit covers the whole batch. An exception in the loop skips it. Retaining keeps the
    // transaction context, so work can continue in it afterwards.
    SGBD()->TransFatura->commitRetaining();
}

// Must run once per window, since a second call would add another frame and connect the signals
// again.
void Liga(TCad_CPS* janela)
{
    // The audit frame fills the tab; it loads the attendance whenever the tab shows.
    auto* aba = janela->findChild<QWidget*>(QStringLiteral("TabSheet8"));
    auto* paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl5"));
    if (aba && paginas) {
        // The old grid is hidden rather than deleted, so it can still be found by name.
        if (QWidget* antigo = aba->findChild<QWidget*>(QStringLiteral("XEDBGrid1"))) antigo->hide();
        auto* frame = new TfrAuditoria(aba);
        frame->setObjectName(QStringLiteral("frAuditoria1"));
        if (auto* lay = qobject_cast<QBoxLayout*>(aba->layout())) lay->addWidget(frame);
        // With mudou false the attendance is loaded even if it is the one on display; with true,
        // only a different code loads. If 120 is loaded, a record signal for 120 does nothing and
        // one for 121 loads it, while returning to the tab reloads 120.
        const auto carrega = [frame, paginas, aba](bool mudou) {
            if (paginas->currentWidget() != aba || !aba->isVisible() || !DadosAtendimento()->CPS1->active() || DadosAtendimento()->CPS1->isEmpty()) return;
            const double cps = regra::num(DadosAtendimento()->CPS1, "CODIGOCPS");
            if (mudou && cps == frame->cpsCarregado()) return;
            frame->CarregaCPS(cps);
        };
        // The frame is the context of both connections, so neither can call carrega after the
        // frame is gone.
        QObject::connect(paginas, &QTabWidget::currentChanged, frame, [carrega] { ui::runGuarded([&] { carrega(false); }); });
        QObject::connect(DadosAtendimento()->xCPS1, &db::DataSource::recordChanged, frame, [carrega] { ui::runGuarded([&] { carrega(true); }); });
    }

    new TOperacoesLista(janela);

    // The denial/discount column of the procedure grid, hidden at first.
    auto* procedimentos = janela->controle<ui::DBGrid>("GridProcedimento");
    if (janela->MenuConta && procedimentos) {
        QAction* glosa = janela->MenuConta->addAction(QStringLiteral("Glosa / Desconto"));
        glosa->setObjectName(QStringLiteral("GlosaDesconto1"));
        glosa->setCheckable(true);
        // A new checkable action starts unchecked and emits no toggled signal for it, so the
        // column has to be hidden explicitly to match.
        auditoriaJanelaColuna(procedimentos, QStringLiteral("GLOSA"), false);
        QObject::connect(glosa, &QAction::toggled, janela,
                         [procedimentos](bool marcado) { auditoriaJanelaColuna(procedimentos, QStringLiteral("GLOSA"), marcado); });
    }
    auditoriaJanelaComando(janela, janela->MenuConta, "Audittipos", "Incluir Tipo de Auditoria", procedimentos, DadosConta()->CPS2, false);
    // The final true makes this command close and reopen its dataset after the rows are written;
    // the other three leave theirs open.
    auditoriaJanelaComando(janela, janela->PopMatMedAmb, "GlosaTipo", "Incluir Tipo de Glosa", janela->controle<ui::DBGrid>("GridMatMed"),
                           DadosConta()->CPS3, true);
    // No menu is passed for these two grids, so their actions are created under the window and
    // stay out of any menu.
    auditoriaJanelaComando(janela, nullptr, "Tipoaudit", "Incluir Tipo de Auditoria", janela->controle<ui::DBGrid>("DBGridInter3"),
                           DadosInternacao()->Inter3, false);
    auditoriaJanelaComando(janela, nullptr, "InluirAuditoria1", "Incluir tipo de Auditoria", janela->controle<ui::DBGrid>("DBGrid32"),
                           DadosInternacao()->Inter32, false);
}

}  // namespace cadcpsauditoria

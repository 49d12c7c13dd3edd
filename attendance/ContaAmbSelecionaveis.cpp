/*
 * Turns the codes chosen in a picker dialog into procedure lines of the outpatient account. A
 * button handler checks that the attendance and its lines are at rest, builds the picker by class
 * name, hands it its search values as dynamic properties and shows it. On OK the codes come back
 * in the property Lista_PK and go through lanca, which writes them to the shared line dataset in
 * one transaction unit. Liga finds the window's controls by name, so it must run after they and
 * the shortcut bar's layout exist.
 */
#include "attendance/ContaAmbSelecionaveis.h"

#include <QtCore/QVariant>
#include <algorithm>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "attendance/Cad_CPS.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/WindowRegistry.h"

namespace {

// The attendance is stored and its procedure lines are not being typed.
bool selecionaveisProntas(db::DataSet* linhas)
{
    db::DataSet* cab = DadosAtendimento()->CPS1;
    return linhas && linhas->active() && linhas->state() == db::State::Browse && cab->active() && !cab->isEmpty() &&
           cab->state() == db::State::Browse;
}

// Builds the picker of another subsystem by its class name; null where this
// installation has none. Freed by its owner whatever the answer.
std::unique_ptr<QDialog> selecionaveisDialogo(TCad_CPS* janela, const char* classe)
{
    const ui::WindowRegistry::Factory cria = ui::windowRegistry().factory(QLatin1String(classe));
    if (!cria) return nullptr;
    std::unique_ptr<QWidget> w(cria());
    // Ownership leaves `w` after the cast has succeeded, so a widget of another kind is freed on
    // return.
    auto* d = qobject_cast<QDialog*>(w.get());
    if (!d) return nullptr;
    w.release();
    // The flag is given again because setParent resets the window flags; without it the picker
    // would be embedded in the window as a plain child.
    d->setParent(janela, Qt::Dialog);
    return std::unique_ptr<QDialog>(d);
}

// Shows the picker; on OK its chosen codes go into the account with its professional.
void selecionaveisLancaEscolha(QDialog* d)
{
    if (d->exec() != QDialog::Accepted) return;
    const QStringList codigos = d->property("Lista_PK").toStringList();
    auto* medico = d->findChild<QLineEdit*>(QStringLiteral("edMedico"));
    selecionaveis::lanca(DadosConta()->CPS2, codigos, medico ? medico->text() : QString());
}

}  // namespace

int selecionaveis::lanca(db::DataSet* linhas, const QStringList& codigos, const QString& medico)
{
    if (!selecionaveisProntas(linhas)) return 0;
    const QString profissional = medico.trimmed();
    int lancadas = 0;
    try {
        // Lives inside the try so that unwinding destroys it before the handler runs; the lines
        // reopened there are then read after the undo.
        db::TransactionUnit juntos(SGBD()->TransFatura);
        for (const QString& entrada : codigos) {
            const QString codigo = entrada.trimmed();
            if (codigo.isEmpty()) continue;
            linhas->append();
            // With the codes "0301010072", " " and "10101012", the first line gets group "03" and
            // procedure "01010072", the blank is skipped without being counted, the third sets the
            // procedure alone, and the result is 2.
            if (codigo.size() == 10) {
                regra::poe(linhas, "GRUPOSUS", codigo.left(2));
                regra::poe(linhas, "CODIGOAMB", codigo.mid(2));
            } else {
                regra::poe(linhas, "CODIGOAMB", codigo);
            }
            if (!profissional.isEmpty()) regra::poe(linhas, "A_MEDICOS", profissional.toInt());
            linhas->post();
            ++lancadas;
        }
        juntos.store();
    } catch (...) {
        // The unit has undone every line of this choice; the list follows it.
        if (linhas->state() != db::State::Browse) linhas->cancel();
        linhas->close();
        linhas->open();
        // A header that is being edited is not refreshed, so what the user typed there is left
        // alone.
        if (DadosAtendimento()->CPS1->state() == db::State::Browse) DadosAtendimento()->CPS1->refresh();
        throw;
    }
    return lancadas;
}

void selecionaveis::SpeedButton11Click(TCad_CPS* janela)
{
    // The package's procedures are new lines of the account.
    janela->ExigeDireito(TCad_CPS::Direito::Incluir);
    if (!selecionaveisProntas(DadosConta()->CPS2)) return;
    std::unique_ptr<QDialog> d = selecionaveisDialogo(janela, "TPacote_Seleciona");
    if (!d) return;
    d->setProperty("Tipo_Pesquisa", 3);
    selecionaveisLancaEscolha(d.get());
}

void selecionaveis::SpeedButtonCodigoCompativelClick(TCad_CPS* janela)
{
    db::DataSet* linhas = DadosConta()->CPS2;
    if (!selecionaveisProntas(linhas) || linhas->isEmpty()) return;
    // Group and procedure are joined into the form lanca splits again: "03" and "01010072" give
    // "0301010072". A line with neither has nothing to compare, so no picker opens.
    const QString principal = regra::tx(linhas, "GRUPOSUS").trimmed() + regra::tx(linhas, "CODIGOAMB").trimmed();
    if (principal.isEmpty()) return;
    QString competencia = regra::tx(linhas, "AIH_APRES").trimmed();
    const int barra = competencia.indexOf(QLatin1Char('/'));
    if (barra >= 0) competencia.remove(barra, 1);
    std::unique_ptr<QDialog> d = selecionaveisDialogo(janela, "TCompatibilidade");
    if (!d) return;
    d->setProperty("codigo_principal", principal);
    d->setProperty("competencia", competencia);
    selecionaveisLancaEscolha(d.get());
}

void selecionaveis::Liga(TCad_CPS* janela)
{
    if (auto* compat = janela->findChild<QPushButton*>(QStringLiteral("SpeedButtonCodigoCompativel")))
        QObject::connect(compat, &QPushButton::clicked, janela,
                         [janela] { ui::runGuarded([janela] { SpeedButtonCodigoCompativelClick(janela); }); });

    // The package button stands on the shortcut bar while the procedures tab is shown.
    auto* barra = janela->findChild<QWidget*>(QStringLiteral("PanelAtalhos"));
    auto* lay = barra ? qobject_cast<QBoxLayout*>(barra->layout()) : nullptr;
    if (!lay) return;
    auto* b = new QPushButton(QStringLiteral("Pacotes"), barra);
    b->setObjectName(QStringLiteral("SpeedButton11"));
    b->setToolTip(QStringLiteral("Inserir procedimentos de pacotes selecionáveis."));
    // Goes in before the last item of the bar: with 4 items the index is 3, and with none max()
    // turns -1 into 0.
    lay->insertWidget(std::max(0, lay->count() - 1), b);
    QObject::connect(b, &QPushButton::clicked, janela, [janela] { ui::runGuarded([janela] { SpeedButton11Click(janela); }); });
    // The window's own pages: the audit frame inside it repeats the name.
    auto* abas = janela->controle<QTabWidget>("PageControl2");
    QWidget* matMed = janela->findChild<QWidget*>(QStringLiteral("TabSheet2"));
    if (abas && matMed) {
        const auto segue = [b, abas, matMed] { b->setVisible(abas->currentWidget() != matMed); };
        QObject::connect(abas, &QTabWidget::currentChanged, b, segue);
        // currentChanged reports later changes of page, so the state for the page already shown is
        // set once by hand.
        segue();
    }
}

// Prints of the patient form: the member card of a card-issuing installation
// ("Titular" or "Dependente" from the bottom bar's "Imprimir", the card
// previewed and its issue date stored on the patient) and the list of the
// patient's services of the page "Serviços".
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <optional>

#include "data/U_SGBD.h"
#include "patients/Cad_Pacientes.h"
#include "patients/Carteirinha.h"
#include "patients/ListaPacServicos.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_Pacientes.h"

namespace {

// The card report of the run, made by its first use.
TRel_Cartao& cartaoPacRelatorio()
{
    // The function-local static is built on the first call and kept until the program ends, so
    // whatever one print sets on the card is still there for the next. ImprimeCartao therefore
    // writes the role, the visibility of the holder's line and the name again before each preview.
    static TRel_Cartao relatorio;
    return relatorio;
}

}  // namespace

// Connects the two print buttons of the bottom bar. It belongs in the form's set-up and must run
// once: a second call would add a second connection to each button and print twice per click.
void TCad_Pacientes::ligaCartao()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MenuCartao"));
    QAction* titular = menu->addAction(QStringLiteral("Titular"));
    QAction* dependente = menu->addAction(QStringLiteral("Dependente"));
    // The action's handler runs inside ui::runGuarded because a database error raised in
    // ImprimeCartao must not leave a Qt slot as an exception.
    connect(titular, &QAction::triggered, this, [this] { ui::runGuarded([this] { ImprimeCartao(true); }); });
    connect(dependente, &QAction::triggered, this, [this] { ui::runGuarded([this] { ImprimeCartao(false); }); });
    connect(m_ui->BitBtn7, &QPushButton::clicked, this, [this, menu] {
        // The menu opens at the panel's lower edge under the button: x comes from the button and y
        // from the panel's height, so a button at x 200 in a panel 40 high opens it at panel point
        // (200, 40), mapped to the screen.
        menu->popup(m_ui->PanelBottom->mapToGlobal(QPoint(m_ui->BitBtn7->x(), m_ui->PanelBottom->height())));
    });
    const bool emissora = ChaveInstalacao(QStringLiteral("InstalacaoEmissoraCartao"));
    m_ui->BitBtn7->setVisible(emissora);
    connect(m_ui->BitBtn6, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn6Click(); }); });
}

void TCad_Pacientes::BitBtn6Click()
{
    if (!paciente()->active() || paciente()->isEmpty()) return;
    TListaPacServicos lista;
    lista.setPaciente(campo("CODIGOPAC")->asInteger());
    const report::Document documento = lista.layout();
    // When the hook is set it receives the finished pages and the state of CheckBox2 and replaces
    // both the printer and the preview.
    if (imprimeServicos) {
        imprimeServicos(documento, m_ui->CheckBox2->isChecked());
        return;
    }
    if (m_ui->CheckBox2->isChecked()) {
        QString erro;
        // A failed print with an empty message ends quietly; only a message with text is shown.
        if (!report::print(documento, report::PrintOptions{}, &erro) && !erro.isEmpty()) ui::error(erro);
    } else {
        report::preview(documento, this);
    }
}

void TCad_Pacientes::ImprimeCartao(bool titular)
{
    db::DataSet* p = paciente();
    if (!p->active() || p->isEmpty()) return;
    const std::optional<QString> nome = ui::inputBox(QStringLiteral("Cliente"), QStringLiteral("Nome"), campo("A_NOME")->asString());
    // Cancelling the prompt leaves here, before the card or the stored issue date is touched.
    if (!nome) return;
    TRel_Cartao& cartao = cartaoPacRelatorio();
    cartao.QRLabel3->text = titular ? QStringLiteral("Titular") : QStringLiteral("Dependente");
    // The holder's line is printed on a dependant's card only.
    cartao.QRLabel4->visible = !titular;
    cartao.w_Titular->visible = !titular;
    cartao.w_Nome->text = *nome;
    if (previewCartao) previewCartao(cartao);
    else {
        cartao.antesImprimir();
        cartao.relatorio().preview(this);
    }
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("update paciente set data_emissao_cartao = current_date"), QStringLiteral("where codigopac = :CODIGOPAC")});
    q.setParam(QStringLiteral("CODIGOPAC"), campo("CODIGOPAC")->value());
    q.execSQL();
    // commitRetaining makes the date permanent while keeping the transaction's context, so the
    // lists open on TransFatura stay open.
    SGBD()->TransFatura->commitRetaining();
    // A record being edited or inserted is not refreshed, which keeps the values typed so far.
    if (p->state() == db::State::Browse) p->refresh();
}

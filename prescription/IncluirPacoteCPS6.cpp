/*
 * Adds whole packages to the exam requests of the current attendance, one package per press of
 * BitBtn1. preparaDoAtendimento has to run before packages are added, because IncluiPacote refuses
 * to work without the professional it puts in w_Medico. Leaving the code field checks the package
 * and shows its name; BitBtn1Click checks it again, then IncluiPacote expands it into codes and
 * pedido posts them one by one to the shared CPS6 dataset inside one transaction. Code 0 or
 * BitBtn2 ends the dialog.
 */
#include "prescription/IncluirPacoteCPS6.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariantMap>
#include <QtGui/QIntValidator>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStatusBar>
#include <exception>

#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/Pacotes.h"
#include "data/U_SGBD.h"
#include "lookups/Consulta.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_IncluirPacoteCPS6.h"

TIncluirPacoteCPS6::TIncluirPacoteCPS6(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TIncluirPacoteCPS6>())
{
    ui->setupUi(this);
    ui->w_Pacote->setValidator(new QIntValidator(0, 999999, ui->w_Pacote));
    for (QWidget* w : {static_cast<QWidget*>(ui->w_Pacote), static_cast<QWidget*>(ui->w_Quantidade)}) w->installEventFilter(this);
    // The member ui and the namespace ui share a name. Before :: the compiler looks only for
    // namespaces and types, so ui::guarded still reaches the namespace.
    connect(ui->BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(ui->BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn2Click(); }));
    connect(ui->w_Quantidade, &QSpinBox::valueChanged, this, [this](int n) {
        if (n > 0) return;
        ui::information(QStringLiteral("Não pode ser inferior a 1"));
        // Setting 1 fires valueChanged again, and that inner call returns at the first test.
        ui->w_Quantidade->setValue(1);
    });
}

TIncluirPacoteCPS6::~TIncluirPacoteCPS6() = default;

void TIncluirPacoteCPS6::preparaDoAtendimento()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    // A request left half edited is dropped here, so that pedido's append starts from Browse.
    if (DadosConta()->CPS6->active() && DadosConta()->CPS6->state() != db::State::Browse) DadosConta()->CPS6->cancel();
    const int medico = regra::inteiro(c, "MEDRESP");
    ui->w_Medico->setText(medico > 0 ? QString::number(medico) : QString());
    ui->w_Data->setDate(regra::data(c, "A_DATAFAT").date());
    const QList<QVariantMap> nome =
        pacote::linhas({QStringLiteral("SELECT A_NOME FROM MEDICOS WHERE A_MEDICOS = :M")}, {{QStringLiteral("M"), medico}});
    ui->w_NomeMedico->setText(nome.isEmpty() ? QString() : nome[0].value(QStringLiteral("A_NOME")).toString().trimmed());
    for (QWidget* w : {static_cast<QWidget*>(ui->w_Medico), static_cast<QWidget*>(ui->w_NomeMedico), static_cast<QWidget*>(ui->w_Data),
                       static_cast<QWidget*>(ui->Label2), static_cast<QWidget*>(ui->Label3)})
        w->hide();
    resize(width(), 174);
}

void TIncluirPacoteCPS6::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui->w_Pacote->clear();
    ui->w_NomePacote->clear();
    ui->w_Pacote->setFocus();
}

bool TIncluirPacoteCPS6::eventFilter(QObject* o, QEvent* e)
{
    if (o == ui->w_Pacote && e->type() == QEvent::FocusIn)
        ui->w_Mensagem->showMessage(QStringLiteral("Tecle F1 para Exibir a lista de Pacotes por ordem Alfabetica"));
    if (o == ui->w_Pacote && e->type() == QEvent::FocusOut) ui::runGuarded([this] { w_PacoteExit(); });
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (o == ui->w_Pacote && tecla == Qt::Key_F1) {
            ui::runGuarded([this] {
                TConsulta* c = Consulta();
                // Only the code is filled in; the name follows when the field loses focus.
                if (c && c->ShowKits() == TConsulta::Escolheu) ui->w_Pacote->setText(QString::number(c->inteiro(QStringLiteral("Pacote"))));
            });
            return true;
        }
        // Enter moves on, as the form's users type.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // Moving on from w_Pacote triggers its FocusOut and so the package check. Returning
            // true keeps Enter from also pressing the dialog's default button.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TIncluirPacoteCPS6::w_PacoteExit()
{
    ui->w_Mensagem->clearMessage();
    const QString codigo = ui->w_Pacote->text().trimmed();
    if (codigo.isEmpty()) return;
    const QList<QVariantMap> r =
        pacote::linhas({QStringLiteral("SELECT PACOTE, NOME FROM PACOTE1 WHERE PACOTE = :P")}, {{QStringLiteral("P"), codigo.toInt()}});
    if (r.isEmpty()) {
        ui::warning(QStringLiteral("Pacote não Cadastrado"));
        ui->w_NomePacote->clear();
        ui->w_Pacote->setFocus();
        return;
    }
    ui->w_NomePacote->setText(r[0].value(QStringLiteral("NOME")).toString().trimmed());
}

void TIncluirPacoteCPS6::BitBtn1Click()
{
    const QString codigo = ui->w_Pacote->text().trimmed();
    if (codigo.isEmpty()) {
        ui->w_NomePacote->clear();
        ui->w_Pacote->setFocus();
        return;
    }
    // 0 and 000 both end the dialog, before any lookup.
    if (codigo.toInt() == 0) {
        accept();
        return;
    }
    // The name on screen may come from an earlier check, so the code is looked up once more before
    // anything is stored.
    const QList<QVariantMap> r =
        pacote::linhas({QStringLiteral("SELECT PACOTE, NOME FROM PACOTE1 WHERE PACOTE = :P")}, {{QStringLiteral("P"), codigo.toInt()}});
    if (r.isEmpty()) {
        ui::warning(QStringLiteral("Pacote não Cadastrado"));
        ui->w_NomePacote->clear();
        ui->w_Pacote->setFocus();
        return;
    }
    ui->w_NomePacote->setText(r[0].value(QStringLiteral("NOME")).toString().trimmed());
    IncluiPacote(codigo.toInt(), ui->w_Quantidade->value());
    // Ready for the next package; the quantity keeps its value. An exception from IncluiPacote
    // skips this and leaves the code on screen.
    ui->w_Pacote->clear();
    ui->w_NomePacote->clear();
    ui->w_Pacote->setFocus();
}

void TIncluirPacoteCPS6::BitBtn2Click() { accept(); }

// One refused code does not stop the package: the failure is reported here and not passed on, so
// the caller's loop goes on with the next code.
void TIncluirPacoteCPS6::pedido(const QString& codigo)
{
    db::DataSet* ds = DadosConta()->CPS6;
    try {
        ds->append();
        regra::poe(ds, "CODIGOAMB", codigo);
        ds->post();
    } catch (...) {
        const std::exception_ptr causa = std::current_exception();
        // Leaves append mode, otherwise the refused record would still be pending when the next
        // append comes.
        if (ds->state() != db::State::Browse) ds->cancel();
        try {
            // Rethrown only to sort it by type: an Abort adds no text of its own, other errors are
            // shown, and the message naming the code follows in both cases.
            std::rethrow_exception(causa);
        } catch (const db::Abort&) {
        } catch (...) {
            ui::handleException(std::current_exception());
        }
        ui::error(QStringLiteral("Codigo ") + codigo + QStringLiteral(" não incluido\rFavor Verificar"));
    }
}

bool TIncluirPacoteCPS6::IncluiPacote(int numero, int quantidade)
{
    if (quantidade < 1 || ui->w_Medico->text().trimmed().isEmpty() || ui->w_Medico->text().trimmed() == QLatin1String("0") || numero <= 0) {
        ui::information(QStringLiteral("Pacote não incluido\rFavor Completar os Dados"));
        return false;
    }
    db::DataSet* c = DadosAtendimento()->CPS1;
    const int convenio = regra::inteiro(c, "CONVENIO");
    db::DataSet* pedidos = DadosConta()->CPS6;
    if (!pedidos->active()) pedidos->open();
    // The package's requests are stored by one commit; a refused one is left out.
    db::TransactionUnit unidade(SGBD()->TransFatura);
    const QList<QVariantMap> cinco =
        pacote::linhas({QStringLiteral("SELECT A_CODAMB FROM PACOTE5 WHERE PACOTE = :P ORDER BY INDICE")}, {{QStringLiteral("P"), numero}});
    for (const QVariantMap& p : cinco) {
        const QString codigo =
            pacote::CodigoDoConvenio(p.value(QStringLiteral("A_CODAMB")).toString().trimmed(), numero, convenio, pacote::TabelaPadrao::Pacote);
        if (!codigo.isEmpty()) pedido(codigo);
    }
    const QList<QVariantMap> tres = pacote::linhas({QStringLiteral("SELECT CODIGOAMB FROM PACOTE3 WHERE PACOTE = :P AND CONVENIO = :C ORDER BY INDICE")},
                                                   {{QStringLiteral("P"), numero}, {QStringLiteral("C"), convenio}});
    const QList<QVariantMap> quatro =
        pacote::linhas({QStringLiteral("SELECT CODIGOAMB FROM PACOTE4 WHERE PACOTE = :P ORDER BY INDICE")}, {{QStringLiteral("P"), numero}});
    // The whole list is repeated, not each code: A and B with quantity 2 go in as A, B, A, B.
    // PACOTE5 above is taken once whatever the quantity, so 3 rows there, 2 in PACOTE3 and 1 in
    // PACOTE4 give 3 + 4 + 2 = 9 requests if none is skipped or refused.
    for (int vez = 0; vez < quantidade; ++vez)
        for (const QVariantMap& p : tres) pedido(p.value(QStringLiteral("CODIGOAMB")).toString().trimmed());
    for (int vez = 0; vez < quantidade; ++vez)
        for (const QVariantMap& p : quatro) pedido(p.value(QStringLiteral("CODIGOAMB")).toString().trimmed());
    // Reached only when no query or loop above threw; refused codes were already dealt with in
    // pedido.
    unidade.store();
    return true;
}

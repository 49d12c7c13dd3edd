/*
 * Lets the user type one package code after another and hands each accepted one to
 * pacote::IncluiItensPacote with the quantity, date and professional on the screen. Leaving a code
 * field, caught by the event filter, looks the code up and shows its name or refuses it; F1 opens
 * the lookup list. BitBtn1 reads the package again, includes it and empties the field for the next
 * one. BitBtn2, or the code 0 confirmed with BitBtn1, posts a pending row of CPS2 and closes the
 * dialog.
 */
#include "attendance/IncluirPacote.h"

#include <QtCore/QDate>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtGui/QIntValidator>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStatusBar>
#include <memory>
#include <optional>

#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/Pacotes.h"
#include "data/Parametros.h"
#include "lookups/Consulta.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_IncluirPacote.h"

TIncluirPacote::TIncluirPacote(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TIncluirPacote>())
{
    ui->setupUi(this);
    // The validators keep letters out and bound the typed codes, so the toInt calls further on get
    // a number that fits an int. An empty text gives 0.
    ui->w_Pacote->setValidator(new QIntValidator(0, 999999, ui->w_Pacote));
    ui->w_Medico->setValidator(new QIntValidator(0, 999999999, ui->w_Medico));
    for (QWidget* w : {static_cast<QWidget*>(ui->w_Pacote), static_cast<QWidget*>(ui->w_Medico)}) w->installEventFilter(this);
    // Only an explicit N turns this off; an empty parameter or one with another value leaves it
    // on.
    consensapacote = LeParametro(QStringLiteral("consensapacote")).trimmed() != QLatin1String("N");
    connect(ui->BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(ui->BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn2Click(); }));
    connect(ui->w_Quantidade, &QSpinBox::valueChanged, this, [this](int n) {
        if (n > 0) return;
        ui::warning(QStringLiteral("Não pode ser inferior a 1"));
        // Setting 1 fires valueChanged again with n = 1, which returns at the first test, so the
        // warning is not repeated.
        ui->w_Quantidade->setValue(1);
    });
}

TIncluirPacote::~TIncluirPacote() = default;

void TIncluirPacote::mostraDados(bool data, bool medico)
{
    for (QWidget* w : {static_cast<QWidget*>(ui->w_Data), static_cast<QWidget*>(ui->Label2)}) w->setVisible(data);
    for (QWidget* w : {static_cast<QWidget*>(ui->w_Medico), static_cast<QWidget*>(ui->w_NomeMedico), static_cast<QWidget*>(ui->Label3)})
        w->setVisible(medico);
    adjustSize();
}

void TIncluirPacote::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Just the package and its name are emptied. The date, quantity and professional keep what the
    // caller or the previous use left in them.
    ui->w_Pacote->clear();
    ui->w_NomePacote->clear();
    ui->w_Pacote->setFocus();
}

bool TIncluirPacote::eventFilter(QObject* o, QEvent* e)
{
    const bool pacote = o == ui->w_Pacote;
    if (e->type() == QEvent::FocusIn) {
        ui->w_Mensagem->showMessage(pacote ? QStringLiteral("Tecle F1 para Exibir a lista de Pacotes por ordem Alfabetica")
                                           : QStringLiteral("Tecle F1 para Exibir a lista de Profissionais por ordem Alfabetica"));
    } else if (e->type() == QEvent::FocusOut) {
        // The exit check runs here, but the event still goes on to the base class below, so the
        // field finishes its own focus handling.
        ui::runGuarded([&] { pacote ? w_PacoteExit() : w_MedicoExit(); });
    } else if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        ui::runGuarded([&] { lookup(pacote); });
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TIncluirPacote::lookup(bool pacote)
{
    TConsulta* c = Consulta();
    if (pacote) {
        // Only the code is written here: the name appears when the field loses focus and
        // w_PacoteExit runs. The branch for the professional calls its exit check at once instead.
        if (c->ShowKits() == TConsulta::Escolheu) ui->w_Pacote->setText(QString::number(c->inteiro(QStringLiteral("Pacote"))));
    } else if (c->ShowMedicos() == TConsulta::Escolheu) {
        ui->w_Medico->setText(QString::number(c->A_Medicos()));
        w_MedicoExit();
    }
}

namespace {

// The row of a typed code, or the refusal when there is none or it is
// inactive: the message, the name cleared and the cursor back in the field.
std::optional<QVariantMap> incluirPacoteLinha(const QString& sql, const QString& codigo, const QString& semLinha, const QString& inativo,
                                              QLineEdit* campo, QLineEdit* nome)
{
    const QList<QVariantMap> r = pacote::linhas({sql}, {{QStringLiteral("COD"), codigo.toInt()}});
    // An empty recusa means that the row is accepted. No row gives semLinha, ATIVO equal to N
    // gives inativo, and a null or any other ATIVO counts as active. r[0] is read only after the
    // list is known to have a row.
    const QString recusa = r.isEmpty() ? semLinha
                           : r[0].value(QStringLiteral("ATIVO")).toString().trimmed() == QLatin1String("N") ? inativo
                                                                                                           : QString();
    if (recusa.isEmpty()) return r[0];
    ui::warning(recusa);
    nome->clear();
    campo->setFocus();
    return std::nullopt;
}

}  // namespace

void TIncluirPacote::w_PacoteExit()
{
    ui->w_Mensagem->clearMessage();
    const QString codigo = ui->w_Pacote->text().trimmed();
    if (codigo.isEmpty()) return;
    const auto r = incluirPacoteLinha(QStringLiteral("SELECT PACOTE, NOME, ATIVO FROM PACOTE1 WHERE PACOTE = :COD"), codigo,
                                      QStringLiteral("Pacote não Cadastrado"), QStringLiteral("Pacote Inativo!"), ui->w_Pacote,
                                      ui->w_NomePacote);
    if (r) ui->w_NomePacote->setText(r->value(QStringLiteral("NOME")).toString());
}

void TIncluirPacote::w_MedicoExit()
{
    ui->w_Mensagem->clearMessage();
    const QString codigo = ui->w_Medico->text().trimmed();
    if (codigo.isEmpty()) return;
    const auto r = incluirPacoteLinha(QStringLiteral("SELECT A_MEDICOS, A_NOME, ATIVO FROM MEDICOS WHERE A_MEDICOS = :COD"), codigo,
                                      QStringLiteral("Profissional não Cadastrado"),
                                      QStringLiteral("Profissional encontra-se Inativo, \rnão posso utilizar para pacote"), ui->w_Medico,
                                      ui->w_NomeMedico);
    if (!r) return;
    ui->w_NomeMedico->setText(r->value(QStringLiteral("A_NOME")).toString());
    // An accepted professional is also looked up in MEDICOREST for the CONVENIO of the attendance.
    // When the TIPO found equals the attendance's CODIGOPLA, the user is warned and the cursor
    // goes back, with the code and name left on the screen.
    db::DataSet* c = DadosAtendimento()->CPS1;
    const QList<QVariantMap> restricao =
        pacote::linhas({QStringLiteral("SELECT A_MEDICOS, CONVENIO, TIPO FROM MEDICOREST WHERE A_MEDICOS = :M AND CONVENIO = :C")},
                       {{QStringLiteral("M"), codigo.toInt()}, {QStringLiteral("C"), regra::inteiro(c, "CONVENIO")}});
    if (!restricao.isEmpty() &&
        restricao[0].value(QStringLiteral("TIPO")).toString().trimmed() == regra::tx(c, "CODIGOPLA").trimmed()) {
        ui::warning(QStringLiteral("Profissional não pode realizar esse tipo de atendimento nesse Convênio"));
        ui->w_Medico->setFocus();
    }
}

void TIncluirPacote::atualizacps1vazio(const QString& grupo, const QString& codigo) { pacote::atualizacps1vazio(grupo, codigo); }

void TIncluirPacote::IncluiItensPacote()
{
    pacote::Inclusao inc;
    inc.pacote = ui->w_Pacote->text().trimmed().toInt();
    inc.quantidade = ui->w_Quantidade->value();
    inc.data = ui->w_Data->date();
    // An empty professional is passed on as 0.
    inc.medico = ui->w_Medico->text().trimmed().toInt();
    inc.condensa = consensapacote;
    pacote::IncluiItensPacote(inc);
}

void TIncluirPacote::postaPendente()
{
    // A post needs an open dataset with a row being edited or inserted; in Browse there is nothing
    // pending.
    db::DataSet* itens = DadosConta()->CPS2;
    if (itens->active() && itens->state() != db::State::Browse) itens->post();
}

void TIncluirPacote::BitBtn1Click()
{
    const QString codigo = ui->w_Pacote->text().trimmed();
    // The comparison is with the text, so 0 ends the dialog, while 00 goes on to the lookup below.
    if (codigo == QLatin1String("0")) {
        postaPendente();
        accept();
        return;
    }
    if (!codigo.isEmpty()) {
        const QList<QVariantMap> r = pacote::linhas({QStringLiteral("SELECT PACOTE, NOME FROM PACOTE1 WHERE PACOTE = :P")},
                                                    {{QStringLiteral("P"), codigo.toInt()}});
        // A code that is not in PACOTE1 stops before IncluiItensPacote and stays in the field to
        // be corrected. An empty code skips this whole block and only resets the fields.
        if (r.isEmpty()) {
            ui::warning(QStringLiteral("Pacote não Cadastrado"));
            ui->w_NomePacote->clear();
            ui->w_Pacote->setFocus();
            return;
        }
        ui->w_NomePacote->setText(r[0].value(QStringLiteral("NOME")).toString());
        IncluiItensPacote();
    }
    // Ready for the next package.
    ui->w_Pacote->clear();
    ui->w_NomePacote->clear();
    ui->w_Pacote->setFocus();
}

void TIncluirPacote::BitBtn2Click()
{
    postaPendente();
    accept();
}

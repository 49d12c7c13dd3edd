#include "administration/RecuperarSenha.h"

#include <QtCore/QDate>
#include <QtCore/QEvent>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <optional>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "core/Documentos.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "core/SenhaHash.h"
#include "data/Sessao.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "data/WhatsApp.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

QString recuperaDigitos(const QString& texto)
{
    QString d;
    for (const QChar c : texto)
        if (c.isDigit()) d += c;
    return d;
}

}  // namespace

TRecuperarSenha::TRecuperarSenha(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RecuperarSenha"));
    setWindowTitle(QStringLiteral("Recuperar Senha"));

    auto* grade = new QGridLayout(this);
    w_CPF = new QLineEdit(this);
    w_CPF->setObjectName(QStringLiteral("w_CPF"));
    w_CPF->setInputMask(QStringLiteral("999.999.999-99;_"));
    w_Nascimento = new QLineEdit(this);
    w_Nascimento->setObjectName(QStringLiteral("w_Nascimento"));
    w_Nascimento->setInputMask(QStringLiteral("99/99/9999;_"));
    auto* rotuloCpf = new QLabel(QStringLiteral("Informe seu C.P.F."), this);
    rotuloCpf->setBuddy(w_CPF);
    auto* rotuloNasc = new QLabel(QStringLiteral("Informe sua Data de Nascimento"), this);
    rotuloNasc->setBuddy(w_Nascimento);
    grade->addWidget(rotuloCpf, 0, 0);
    grade->addWidget(w_CPF, 0, 1);
    grade->addWidget(rotuloNasc, 1, 0);
    grade->addWidget(w_Nascimento, 1, 1);

    auto* botoes = new QHBoxLayout;
    BotaoRecuperar = new QPushButton(QStringLiteral("Recuperar"), this);
    BotaoRecuperar->setObjectName(QStringLiteral("BotaoRecuperar"));
    BotaoRecuperar->setDefault(true);
    BotaoCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BotaoCancelar->setObjectName(QStringLiteral("BotaoCancelar"));
    botoes->addStretch();
    botoes->addWidget(BotaoRecuperar);
    botoes->addWidget(BotaoCancelar);
    grade->addLayout(botoes, 2, 0, 1, 2);

    w_CPF->installEventFilter(this);
    connect(BotaoRecuperar, &QPushButton::clicked, this, ui::guarded([this] { RecuperarClick(); }));
    connect(BotaoCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

QString TRecuperarSenha::cpf() const { return recuperaDigitos(w_CPF->text()); }

void TRecuperarSenha::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The count of attempts is not refilled by showing the window again.
    w_CPF->clear();
    w_Nascimento->clear();
    w_CPF->setFocus();
    w_CPF->setCursorPosition(0);
}

bool TRecuperarSenha::eventFilter(QObject* o, QEvent* e)
{
    if (o == w_CPF && e->type() == QEvent::FocusOut && !cpf().isEmpty()) {
        QString aviso;
        if (cpf().size() != 11)
            aviso = QStringLiteral("AtençãoDeve-se Digitar CPF Valido\rsem ., / ou - ");
        else if (!core::ValidaCPF(cpf()))
            aviso = QStringLiteral("Número de C.P.F. Invalido.");
        if (!aviso.isEmpty()) {
            ui::warning(aviso);
            QTimer::singleShot(0, w_CPF, qOverload<>(&QWidget::setFocus));
        }
    }
    return QDialog::eventFilter(o, e);
}

QString TRecuperarSenha::SenhaTemporaria()
{
    // Drawn by the operating system's generator: a password must not be
    // guessable from the moment it was made.
    return GeraSenha(8, true, true, true, true);
}

void TRecuperarSenha::RecuperarClick()
{
    if (cpf().isEmpty()) {
        ui::error(QStringLiteral("Obrigatório preenchimento de CPF"));
        w_CPF->setFocus();
        return;
    }
    const QString digitosData = recuperaDigitos(w_Nascimento->text());
    if (digitosData.isEmpty()) {
        ui::error(QStringLiteral("Obrigatório preenchimento da Data de Nascimento"));
        w_Nascimento->setFocus();
        return;
    }
    // Every attempt counts and gets the same answer, whatever it matched:
    // the window must not tell whether a CPF and a birth date belong to a
    // user, nor whether he is active or has a mobile number.
    --contador;
    enviaSenhaTemporaria(QDate::fromString(digitosData, QStringLiteral("ddMMyyyy")));
    ui::information(QStringLiteral("Se o C.P.F. e a data de nascimento informados forem de um usuário ativo com celular "
                                   "cadastrado, foi enviada para seu Whatsapp uma senha temporária.\r"
                                   "Ela vale por 24 horas e deverá ser trocada no primeiro acesso."));
    if (contador <= 0) {
        TerminaAplicacao();
        return;
    }
    accept();
}

namespace {

// Takes the messages of the gateway's sender while the temporary password
// goes out: a refusal told to the person at the screen would tell him that
// the CPF and date he typed belong to someone.
class RecuperaSilencio : public ui::Responder {
public:
    RecuperaSilencio() : m_anterior(ui::responder()) { ui::setResponder(this); }
    ~RecuperaSilencio() override { ui::setResponder(m_anterior); }
    RecuperaSilencio(const RecuperaSilencio&) = delete;
    RecuperaSilencio& operator=(const RecuperaSilencio&) = delete;
    ui::Answer message(ui::MsgKind, const QString&, ui::Buttons, const QString&) override { return ui::Answer::Ok; }
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override { return std::nullopt; }

private:
    ui::Responder* m_anterior;
};

}  // namespace

void TRecuperarSenha::enviaSenhaTemporaria(const QDate& nascimento)
{
    if (!nascimento.isValid()) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT FIRST 1 CODIGO, CELULAR FROM USUARIOS"),
                         QStringLiteral("WHERE A_CPF = :CPF AND NASCIMENTO = :NASCIMENTO")});
    q.setParam(QStringLiteral("CPF"), cpf());
    q.setParam(QStringLiteral("NASCIMENTO"), nascimento);
    q.open();
    if (q.isEmpty()) return;
    const int codigo = q.fieldByName(QStringLiteral("CODIGO"))->asInteger();
    const QString celular = q.fieldByName(QStringLiteral("CELULAR"))->asString().trimmed();
    q.close();

    // A deactivated user is not among the users of the login window; a user
    // without a mobile number could not receive the password: for both the
    // password stays as it is.
    db::DataSet* usuarios = DadosUsuarios()->Vendedor;
    if (!usuarios->active()) usuarios->open();
    if (!usuarios->locate(QStringLiteral("CODIGO"), {codigo}) || celular.isEmpty()) return;

    const QString senha = SenhaTemporaria();
    QString empresa;
    if (DadosEmpresa()->Empresas && DadosEmpresa()->Empresas->active() && !DadosEmpresa()->Empresas->isEmpty())
        empresa = DadosEmpresa()->Empresas->fieldByName(QStringLiteral("RAZAOSOCIAL"))->asString();
    const QString aplicativo = Sessao().NomeAplicativo;
    const QString texto = QStringLiteral("Você acabou de receber a seguinte senha ") + senha +
                          QStringLiteral(" , para ser utilizada no sistema  ") + aplicativo + QStringLiteral(" da empresa ") +
                          empresa + QStringLiteral(" pelo motivo de solicitação de recuperação de senha");
    // The password changes only once the gateway took the message; a
    // failed send leaves the old one.
    ResultadoWhatsapp envio;
    {
        RecuperaSilencio silencio;
        // The password travels in the request's body, never in its address,
        // which gateways and proxies write into their logs.
        envio = whatsapp::enviaTextoNoCorpo(LeParametro(QStringLiteral("numerowhatappgw")), QStringLiteral("55") + celular,
                                            QStringLiteral("xbazmehqfedc"), texto, QStringLiteral("N"));
    }
    if (!envio.enviado()) {
        qCWarning(lcTav) << "Recuperação de senha: o gateway não confirmou o envio";
        return;
    }

    const QString hash = geraHashSenha(senha);
    usuarios->edit();
    usuarios->fieldByName(QStringLiteral("SENHA"))->setValue(hash);
    usuarios->fieldByName(QStringLiteral("SOLICITASENHA"))->setValue(QStringLiteral("S"));
    // The temporary password lasts one day by the server's clock, in the
    // same unit of work as the password itself.
    db::Query validade(usuarios->database(), usuarios->transaction());
    validade.setSql(QStringLiteral("UPDATE USUARIOS SET SENHATEMPORARIA = :SENHA, SENHAVALIDADE = CURRENT_TIMESTAMP + 1 "
                                   "WHERE CODIGO = :CODIGO"));
    validade.setParam(QStringLiteral("SENHA"), hash);
    validade.setParam(QStringLiteral("CODIGO"), codigo);
    validade.execSQL();
    usuarios->post();
    usuarios->transaction()->commitRetaining();
}

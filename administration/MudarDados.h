#pragma once
// "Correio Eletrônico Interno/Troca de Senha": the user's own corner. Internal
// mail between users (CARTA, one row per message and recipient): compose to a
// user, compose to a department, inbox, sent items, their prints and the
// forwarding of a message by WhatsApp; the list of his own rights; his home
// page, password and skin. Every user may use it for his own messages: it
// reads and changes only the logged user's messages and row, so the rights
// of the menu's programs do not rule it.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TBancoImagens;
namespace db {
class DataSet;
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
class DBEdit;
class DBRichEdit;
}

namespace correio {

// The body a group message is stored with: the text, a line of 80 hyphens
// and "Mensagens para Grupo", carriage returns between them.
QString CorpoGrupo(const QString& texto);

// The recipients of a group message: with two or more users selected,
// those; otherwise every user of the department. The sender is left out.
QList<int> DestinatariosGrupo(const QList<int>& doDepartamento, const QList<int>& selecionados, int remetente);

// Stores one message per recipient, all or none, in one transaction of its
// own. Empty when every row was stored; otherwise one line per recipient
// whose row failed (its code and the reason), and nothing is stored.
QStringList GravaGrupo(int remetente, const QList<int>& destinatarios, const QString& assunto, const QString& corpo);

// The WhatsApp text of a forwarded message, one item per line (CR LF).
QString TextoWhatsApp(const QString& empresa, const QString& de, const QString& para, const QString& assunto, const QString& corpo);

}  // namespace correio

class TMudarDados : public QDialog {
    Q_OBJECT
public:
    explicit TMudarDados(QWidget* parent = nullptr);
    ~TMudarDados() override;

    // Compose page.
    void MensagemNova();
    void EditarMensagem();
    void ExcluirMensagem();
    void GravarMensagem();
    void CancelarMensagem();
    void Auditoria();
    // Algorithm of forwarding: from the compose page or the sent items.
    void EnviarWhatsApp(bool daPaginaEnviados);
    // Group page.
    void EnviarGrupo();
    void LimparGrupo();
    // Prints.
    void ImprimirMensagem();
    void ImprimirRecebidos();
    void ImprimirEnviados();
    // Rights page.
    void EnviarAcessosEmail();
    // Own data page.
    void Ok();
    void Cancela();
    void EscolheSkin(int indice);

    // The logged user's code.
    int usuario() const;

    QLabel *w_Usuario = nullptr, *w_Nascimento = nullptr, *w_Email = nullptr;
    QDateEdit *w_De = nullptr, *w_Ate = nullptr;
    QPushButton* BotaoImprimirMensagem = nullptr;
    QCheckBox* CheckImpressora = nullptr;
    QTabWidget* Paginas = nullptr;
    QWidget *PaginaRedigir = nullptr, *PaginaGrupo = nullptr, *PaginaEntrada = nullptr, *PaginaEnviados = nullptr, *PaginaAcessos = nullptr,
            *PaginaDados = nullptr;

    // Compose.
    db::DataSet* Carta = nullptr;
    db::DataSource* xCarta = nullptr;
    db::Query* Destinatarios = nullptr;
    QComboBox* w_Para = nullptr;
    ui::DBEdit* w_Assunto = nullptr;
    ui::DBRichEdit* w_Mensagem = nullptr;
    QTabWidget* AbasRedigir = nullptr;
    TBancoImagens* Anexos = nullptr;
    QLabel* LabelEstado = nullptr;
    QPushButton *BotaoPrimeiro = nullptr, *BotaoAnterior = nullptr, *BotaoProximo = nullptr, *BotaoUltimo = nullptr;
    QPushButton *BotaoNova = nullptr, *BotaoEditar = nullptr, *BotaoExcluir = nullptr, *BotaoGravar = nullptr, *BotaoCancelar = nullptr,
                *BotaoWhatsApp = nullptr, *BotaoAuditoria = nullptr;

    // Group.
    QLineEdit* w_AssuntoGrupo = nullptr;
    QComboBox* w_Depto = nullptr;
    class QPlainTextEdit* w_CorpoGrupo = nullptr;
    db::Query* UsuariosDepto = nullptr;
    db::DataSource* xUsuariosDepto = nullptr;
    ui::DBGrid* GradeDepto = nullptr;
    QTabWidget* AbasGrupo = nullptr;
    TBancoImagens* AnexosGrupo = nullptr;
    QPushButton *BotaoEnviarGrupo = nullptr, *BotaoLimparGrupo = nullptr;

    // Inbox and sent items.
    db::Query* Recebidas = nullptr;
    db::DataSource* xRecebidas = nullptr;
    ui::DBGrid* GradeRecebidas = nullptr;
    class QPlainTextEdit* CorpoRecebida = nullptr;
    QPushButton* BotaoImprimirRecebidos = nullptr;
    db::Query* Enviadas = nullptr;
    db::DataSource* xEnviadas = nullptr;
    ui::DBGrid* GradeEnviadas = nullptr;
    class QPlainTextEdit* CorpoEnviada = nullptr;
    QPushButton *BotaoImprimirEnviados = nullptr, *BotaoWhatsAppEnviados = nullptr;

    // Rights.
    db::Query* Acessos = nullptr;
    db::DataSource* xAcessos = nullptr;
    ui::DBGrid* GradeAcessos = nullptr;
    QPushButton* BotaoEmailAcessos = nullptr;

    // Own data.
    QLineEdit *w_Html = nullptr, *w_Senha = nullptr;
    QCheckBox* w_DiretoAoSite = nullptr;
    QComboBox* w_Skin = nullptr;
    QPushButton *BotaoOk = nullptr, *BotaoCancela = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void estadoMudou();
    void paginaMudou(int indice);
    void abasMudaram();
    void reabreCarta(const QVariant& chave);
    void mostraPara();
    void leDadosProprios();
    void abreDepartamento();
    bool lida(int indice);
    int indiceSelecionado() const;
    QString celularDe(int codigo, QString* nome) const;
};

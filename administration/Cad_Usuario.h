#pragma once
// The users registry ("Cadastro de Usuários"): the people who may log in,
// their identification, address, department, password (kept as a salted
// hash, under one policy), state, mail settings, switches and photo; their
// parameters; a professional record made from a user.
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>

class QEvent;
class QKeyEvent;
namespace Ui {
class TCad_Usuario;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}
class TBuscaConfiguracao;
class TFiltroDeptoForm;
class TFiltroTelaLog;

class TCad_Usuario : public QWidget {
    Q_OBJECT
public:
    explicit TCad_Usuario(QWidget* parent = nullptr);
    ~TCad_Usuario() override;

    // The strength meter: the score (0 to 100) and its word.
    static int PontosSenha(const QString& senha);
    static QString ForcaSenha(const QString& senha);

    // The user shown.
    void abreUsuario(int codigo);
    int usuarioMostrado() const;

    // The record bar.
    void Incluir();
    void Alterar();
    void Excluir();
    void Gravar();
    void Cancelar();
    void VaiPara();
    void BuscaNome();
    void GeraProfissional();
    void Ativa();

    // The parameter page.
    void MostraArvore();
    bool IncParametro(const QString& descricao, const QString& parametro, const QString& valor, const QString& grupo);
    int RecuperaParametros();

    // The postal-code rule: the address from the postal-code database, else
    // from the public service the installation names (instalacao.ini [cep]
    // servico); a code that does not fit the state is told.
    void ConfereCEP(const QString& cep);

    // The photo from a picture file.
    bool carregaFoto(const QString& arquivo);
    std::function<QString()> escolheArquivo;

    // The password entry was typed into since the row went into editing.
    bool MudouSenha = false;

    db::DataSet* Usuarios = nullptr;
    db::DataSource* xUsuarios = nullptr;
    db::Query* Deptos = nullptr;
    db::DataSet* Estoques = nullptr;
    db::DataSet* Unidades = nullptr;
    db::DataSet* Dependentes = nullptr;
    db::Query* Acessos = nullptr;
    db::DataSet* Erros = nullptr;

    // The list page: the department filter (-1 clears it) and the order by a column.
    void FiltraLista(int indice);
    void OrdenaLista(int coluna);
    TBuscaConfiguracao* Parametros = nullptr;

    // The e-mails to the list's current user, from the logged-in user's mail
    // account: welcome (code and nickname, never the password), his rights,
    // and the error selected in his list. The closing message only when the
    // message went.
    enum class EmailUsuario { BemVindo, Acessos, Advertencia };
    void EnviaEmailUsuario(EmailUsuario tipo);
    // Subject and body lines of that e-mail for the list's current user.
    QStringList CorpoEmailUsuario(EmailUsuario tipo, QString* assunto = nullptr);

    // "Cadastrar Digital": enrols a finger of the shown user, for a logged
    // user holding the change right, or for the user himself after his
    // password.
    void CadastrarDigital();
    // Scroll Lock: shows the user whose finger is read.
    void LocalizaPorDigital();
    // "Enviar e-mail" (the mail program on the shown address) and "Mapa".
    void EnviarEmail();
    void Mapa();
    // "Lista por Departamentos" and "Lista de Log".
    void ListaPorDepartamentos();
    void ListaDeLog();
    // "Lista de Aniversariantes": the users by birth month and day.
    void ListaAniversariantes();
    // The shown user as the employee object of the satisfaction survey
    // service (a double click on the title shows it).
    QString RegistroJson() const;
    TFiltroDeptoForm* FiltroDepto = nullptr;
    TFiltroTelaLog* FiltroLog = nullptr;

    Ui::TCad_Usuario* m_ui;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    bool direito(const char* coluna) const;
    // The enrolment of one's own finger: the logged user types his password
    // again; refused (db::Abort) when it is wrong, cancelled or none is stored.
    void confirmaPropriaSenha(int codigo);
    void estadoMudou();
    void mostraLinha();
    void mudouPagina(int pagina);
    void gravaSenha();
    void estadoErros();
    void mostraDigital();
    bool m_ordemDesc = false;
    bool m_novo = false;
    QString m_senhaNova;
};

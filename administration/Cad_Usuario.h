#pragma once
// The users registry ("Cadastro de Usuários"): the people who may log in,
// their identification, address, department, password (kept as a salted
// hash, under one policy), state, mail settings, switches and photo; their
// parameters; a professional record made from a user.
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>

class QEvent;
namespace Ui {
class TCad_Usuario;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}
class TBuscaConfiguracao;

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
    Ui::TCad_Usuario* m_ui;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    bool direito(const char* coluna) const;
    void estadoMudou();
    void mostraLinha();
    void mudouPagina(int pagina);
    void gravaSenha();
    void estadoErros();
    bool m_ordemDesc = false;
    bool m_novo = false;
    QString m_senhaNova;
};

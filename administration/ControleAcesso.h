#pragma once
// Access control ("Controle de Acesso dos Usuários"): who may use which
// program of the catalogue. Rights are rows of ACESSOSM, granted to a user
// directly (from the catalogue or the menu tree), copied from a profile
// (FUNCAO, PERFILAM) or from another user; they are changed in bulk, deleted,
// listed, printed and e-mailed to the user. The access check reads only
// ACESSOSM: a profile reaches a user only when copied to him here.
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class QCloseEvent;
class QEvent;
class QMenuBar;
class QTimer;
class QTreeWidgetItem;
namespace Ui {
class TControleAcesso;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}

class TControleAcesso : public QWidget {
    Q_OBJECT
public:
    explicit TControleAcesso(QWidget* parent = nullptr);
    ~TControleAcesso() override;

    // Activation: the window's own program in the catalogue, the lists
    // reopened, a user chosen, "Árvore" and "Usuários" in front.
    void Ativa();

    // The user whose rights the left side shows; 0 or less: none.
    void SelecionaUsuario(int codigo);
    int usuarioEscolhido() const { return m_usuario; }
    // The "Ativo" choice of the user list.
    void MostraSoAtivos(bool ativos);

    // "Colocar Acesso": the programs chosen on the right (catalogue rows
    // selected, the tree's node, or the profile to copy) go to the user or
    // to the profile of the left side. A program held already is not
    // granted again.
    void Conceder();
    // The same for names given by the caller (the catalogue and tree paths).
    // A program missing from the catalogue is registered with its menu
    // position and kind when `catalogo` gives them (menu, item, sub, kind).
    int ConcedeProgramas(const QStringList& programas, const QHash<QString, QVariantList>& catalogo = {});
    // Copies the profile's rights to the chosen user, except the programs he
    // holds already. The number of rights added.
    int CopiaPerfil(int funcao);
    // "Retirar Acesso": the current right of the left side, without a question.
    void Retirar();
    // "Copiar os Controles de Acesso para o usuário...".
    void CopiarAcessos();
    // "Apagar todos os acessos do usuário".
    void ApagarTodos();
    // The bulk flags over the listed rights.
    enum class Flags { ConcedeTotal, RetiraTotal, RetiraExclusao };
    void MudaFlags(Flags acao);
    // "Enviar mail com a Relação de Acessos ao Usuário".
    void EnviarEmail();
    // The lines of that e-mail for the chosen user.
    QStringList CorpoEmail(const QString& nome, const QString& sexo, const QString& remetente);

    // The left side's "Buscar": the rights whose name holds the text.
    void FiltraAcessos(const QString& texto);
    // The order of the rights list by a column (each call on the same column
    // flips the direction).
    void OrdenaAcessos(const QString& coluna);
    // The catalogue search on "Rotinas", run when typing pauses.
    void BuscaRotinas();

    // The menu tree from the menu bar (the main window's when null).
    void MontaArvore(QMenuBar* barra = nullptr);
    // The programs a tree node grants: a leaf its own; a node with children
    // the grandchildren of each child that has any, else the child itself.
    static QStringList ProgramasDoNo(const QTreeWidgetItem* no);
    // The catalogue rows of those programs, as the menu registers them.
    static QHash<QString, QVariantList> CatalogoDoNo(const QTreeWidgetItem* no);

    // "Relatório de Acesso do Usuário" / "Listagem de Perfis", and
    // "Relatório de Acesso do Usuário por Tela".
    void Relatorio();
    void RelatorioPorTela();

    db::DataSet* Acesso_Operador = nullptr;   // the chosen user's rights
    db::DataSet* Funcao = nullptr;            // profiles
    db::DataSet* Perfil2 = nullptr;           // the selected profile's rights
    db::DataSet* UserRotina = nullptr;        // holders of the catalogue's current program
    db::Query* ListaUsuarios = nullptr;       // the names to choose from
    Ui::TControleAcesso* m_ui;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool ladoPerfil() const;
    int funcaoEscolhida() const;
    void reabreAcessos();
    void recarregaUsuarios();
    void mudouLado();
    QList<int> chavesListadas();
    void gravaPerfil(const QStringList& programas);

    int m_usuario = 0;
    QString m_busca;
    QString m_ordem = QStringLiteral("PROGRAMA");
    bool m_desc = false;
    QTimer* m_timer = nullptr;
    int m_ticks = 0;
};

#pragma once
// The company parameters (EMPRESACONFIG) of one system name: a tree of their
// groups, a grid to browse, search, change, add and delete them, their long
// text, and the registration of a catalogue entry. Two hosts: the company
// window's parameter page (the program's own system code, with the rights
// and authorship of its users) and the frame other windows place on a page
// for a system name of their own ("CONVENIO12", the parameters of one
// insurer), which writes neither.
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace Ui {
class TBuscaConfiguracao;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}

class TBuscaConfiguracao : public QWidget {
    Q_OBJECT
public:
    explicit TBuscaConfiguracao(QWidget* parent = nullptr);
    ~TBuscaConfiguracao() override;

    // The company window's page: the program's system code, keys stored
    // upper case, a value "XXX" deleting its key, texts cut to their
    // columns, search by key or description, the change right (asked of
    // `podeAlterar`) for changes and deletions, authorship written.
    void setModoEmpresa(std::function<bool()> podeAlterar);
    bool modoEmpresa() const { return m_empresa; }
    // The users window's page: the parameters (USUARIOCONFIG) of the user
    // `usuario` gives, under the program's system code.
    void setModoUsuario(std::function<int()> usuario, std::function<bool()> podeAlterar);

    // Shows the parameters of `texto` (upper-cased) with their groups.
    void LoadParametro(const QString& texto);
    // Rebuilds the tree of groups ("Todos" first) and selects "Todos".
    void MostraArvore();
    // Makes sure the key exists for the current system name: adds it with
    // its default, or brings description and group up to date and fills an
    // empty value (a value someone set is kept). Keys match whatever their
    // case. True when a row was added (or deleted by "XXX").
    bool IncParametro(const QString& descricao, const QString& parametro, const QString& valor, const QString& grupo);
    // The grid back on every parameter of the system name.
    void mostraTodos();
    // Closes the grid (the page was left); a line being written is left
    // to the grid, which saves it or, refused, brings the user back to it.
    void fecha();

    // The system name shown (as the host gave it).
    QString ParametroGeral;
    // What "Recuperar Parametros" does; the host supplies it.
    std::function<void()> recuperar;

    db::DataSet* Config = nullptr;
    db::DataSource* xConfig = nullptr;
    db::Query* Grupos = nullptr;

    // The screen.
    QTreeWidget* Arvore = nullptr;
    ui::DBGrid* Grade = nullptr;
    QLabel* Titulo = nullptr;
    QLineEdit* Busca = nullptr;
    QComboBox* TipoBusca = nullptr;
    QPushButton* BotaoRecuperar = nullptr;
    QToolButton* BotaoAuditoria = nullptr;
    QPlainTextEdit* Observacao = nullptr;
    QTimer* Temporizador = nullptr;
    int w_Tempo = 0;

    // A key whose value is a password, a secret or a token.
    static bool ParametroSecreto(const QString& parametro);
    // The value of the grid's row is shown masked (a secret, to a user who
    // may not change the parameters).
    bool ocultaValor(int linha) const;

    // Handlers of the screen (tests call them as the controls do).
    void ArvoreClick(QTreeWidgetItem* item);
    void TituloClick(int coluna);
    void BuscaChange();
    void TemporizadorTimer();
    void AuditoriaClick();

private:
    enum class Filtro { Sistema, Grupo, Busca };
    QString sistema() const;
    QString filtroBase() const;
    void preparaComandos();
    void reabre(Filtro filtro, const QString& grupo = QString(), const QString& busca = QString());
    void mostraTexto();
    void gravaTexto();
    void exigeDireito(const QString& mensagem) const;
    void preencheAutoria(bool inclusao);
    bool chaveRepetida() const;

    Ui::TBuscaConfiguracao* m_ui;
    bool m_empresa = false;
    std::function<bool()> m_podeAlterar;
    std::function<int()> m_usuario;
    Filtro m_filtro = Filtro::Sistema;
    QString m_grupo;
    QString m_ordem = QStringLiteral("PARAMETRO");
    bool m_desc = false;
    bool m_lendoTexto = false;
    bool m_registrando = false;
    bool m_mostraSegredos = false;
};

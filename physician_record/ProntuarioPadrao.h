#pragma once
// "Construção de Prontuário": the designer of the installation's record
// templates. A template is a group without parent with its subgroups, their
// questions and each question's answer options, all edited in place; the
// designer keeps each template's answer table in step (created with the
// template, one column added or changed per question saved). The preview
// shows the chosen template blank and writes no answer; the tree lists the
// templates with their rows.
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>
#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TFrProntuarios;

namespace Ui {
class TProntuarioPadrao;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBEdit;
class DBGrid;
}  // namespace ui

class TProntuarioPadrao : public QWidget {
    Q_OBJECT
public:
    explicit TProntuarioPadrao(QWidget* parent = nullptr);
    ~TProntuarioPadrao() override;

    // Opens each dataset that is closed (activation does it).
    void AbreDados();
    // Closes and reopens the template list on the row it was on.
    void ReabreModelos();
    // "Contruir árvore": the templates, each with its rows under it.
    void ConstruirArvore();
    // Shows the template chosen in the list on the preview page.
    void MostraPrevia();

    QTabWidget* PageControl1 = nullptr;
    QLabel* LabelModelos = nullptr;
    QFrame* PanelResposta = nullptr;   // "Resposta Padão para Pergunta"
    ui::DBEdit* EditResposta = nullptr;
    QPushButton* BotaoArvore = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    TFrProntuarios* FrProntuarios = nullptr;
    ui::DBGrid* GridModelos = nullptr;
    ui::DBGrid* GridGrupos = nullptr;
    ui::DBGrid* GridPerguntas = nullptr;
    ui::DBGrid* GridRespostas = nullptr;

    db::Query* GruposPrincipais = nullptr;
    db::Query* ItensGrupo = nullptr;
    db::DataSet* Grupos = nullptr;
    db::DataSet* Perguntas = nullptr;
    db::DataSet* Respostas = nullptr;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void criaDados();
    void grupoGravado(db::DataSet& ds);
    void perguntaGravada(db::DataSet& ds);
    void mostraPainelResposta();

    std::unique_ptr<Ui::TProntuarioPadrao> m_ui;
    QVariant m_modeloAtual;   // the template list's row across a close
    // The description of the group row as read, for a template saved
    // before table names were kept.
    QString m_descricaoAnterior;
};

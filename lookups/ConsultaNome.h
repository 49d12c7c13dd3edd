#pragma once
// A small picker of one catalogue row by name: a list in name order that
// follows the typed text from that name on (a range search, bound as
// :BUSCA), Up/Down walking the list, a title click ordering by that column,
// and the chosen row's key read after the result 1. The substance and germ
// lookups are two of these.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QDialog>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace Ui {
class TConsultaNome;
}
namespace db {
class Database;
class DataSource;
class Query;
class Transaction;
}
namespace ui {
class DBGrid;
}

class TConsultaNome : public QDialog {
    Q_OBJECT
public:
    enum { Escolheu = 1, Abandonou = 2 };

    struct Definicao {
        QStringList linhas;       // lines 0 to 4: select, source, condition, order, direction
        QString condicaoBusca;    // line 2 while searching; :BUSCA is the typed text
        QString campoNome;        // copied into the search edit by Up/Down
        QString campoChave;       // the result
        QList<QPair<QString, QString>> colunas;   // field, title
    };

    ~TConsultaNome() override;

    // Searches now with the typed text (the timer runs it after a pause).
    void Busca();
    // Key of the current row of the list (0 when there is none).
    int chave() const;

    // Text searched at the next opening; cleared when used.
    QString Texto;

    QFrame* PanelTopo = nullptr;
    QLineEdit* w_Busca = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* NumEstoque = nullptr;
    QTimer* Timer1 = nullptr;
    db::Query* Query1 = nullptr;
    db::DataSource* DataSource = nullptr;

Q_SIGNALS:
    void buscaFeita();

public Q_SLOTS:
    void done(int r) override;

protected:
    // Made only as one of its pickers (substances, germs), each with its definition.
    TConsultaNome(const Definicao& def, QWidget* parent = nullptr);
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // What each lookup does when it becomes active (after the search edit
    // is filled): the substances start again from "A", the germs reopen
    // where the last search left them.
    virtual void ativaLista() = 0;
    // Points the list at its database before each opening.
    virtual void ligaBanco() = 0;
    void reabre();

private:
    void tique();
    void moveLista(int passo);
    void ordena(int coluna);

    std::unique_ptr<Ui::TConsultaNome> m_ui;
    Definicao m_def;
    QVariant m_escolhida;
    int m_tiques = 0;
    bool m_pendente = false;
};

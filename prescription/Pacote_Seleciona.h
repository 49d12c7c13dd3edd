#pragma once
// "Check os seus itens . . . ": the services of the selectable packages with
// a check column; after OK, Lista_PK holds the codes ticked (the group's two
// characters first where the service has one), in list order, and edMedico
// an optional professional. Opened through the window registry: its opener
// sets Tipo_Pesquisa and reads Lista_PK and edMedico by name.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
namespace Ui {
class Pacote_Seleciona;
}

class TPacote_Seleciona : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int Tipo_Pesquisa MEMBER Tipo_Pesquisa)
    Q_PROPERTY(QStringList Lista_PK READ listaPK)
    Q_PROPERTY(int Atendimento MEMBER Atendimento)
public:
    explicit TPacote_Seleciona(QWidget* parent = nullptr);
    ~TPacote_Seleciona() override;

    // The kind of list: 3, the services of the selectable packages.
    int Tipo_Pesquisa = 3;
    // The attendance whose kind and insurer narrow the list; the opener sets
    // it. Left at 0, the shared attendance (the account window's own).
    int Atendimento = 0;
    QStringList Lista_PK;
    QStringList listaPK() const { return Lista_PK; }

    QTableWidget* DBGrid1;
    QComboBox* w_PCT;
    QLineEdit* Edit1;
    QLineEdit* edMedico;
    QPushButton* SpeedButton1;   // "Selecionar Todos"
    QPushButton* SpeedButton2;   // "Desmarcar Todos"
    QPushButton* BitBtn1;        // OK

    // Reads the lists again for the attendance shown (CPS1).
    void FormActivate();
    // The services of the chosen package (all selectable packages when none).
    void w_PCTChange();
    // Ticks (true) or unticks every row.
    void marcaTodos(bool marca);
    // Moves to the first row whose name begins with the text.
    void Edit1Change();
    void BitBtn1Click();

    // Whether the row is ticked, and its code.
    bool marcado(int linha) const;
    QString codigo(int linha) const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void preencheItens(const QString& sql, const QVariantMap& parametros);

    std::unique_ptr<Ui::Pacote_Seleciona> m_ui;
    bool m_lendo = false;
};

#pragma once
// "Classificação de risco": the risk classification of one attendance as the
// reception nurse recorded it (clinical notes CPSOBS and the colour of
// CPS1), the attending professional's own grading with the reason for
// disagreeing, and the patient's drug allergies.
#include <QtCore/QMap>
#include <QtWidgets/QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace db {
class DataSet;
class DataSource;
}
namespace ui {
class DBGrid;
}
namespace Ui {
class ClasseRisco;
}

class TClasseRisco : public QDialog {
    Q_OBJECT
public:
    explicit TClasseRisco(QWidget* parent = nullptr);
    ~TClasseRisco() override;

    // Every time the form is shown (the callers position CPS1 and CPSOBS).
    void FormActivate();
    void ConfirmarClick();
    void NaoConfirmarClick();
    void BtClassificacaoRiscoClick();

    QGroupBox* Panel1;
    QGroupBox* Panel7;
    QGroupBox* Panel10;
    QGroupBox* Panel12;
    QPlainTextEdit* DBMemo4;
    QLabel* w_Classe;
    QLabel* w_CodigoUser;
    QLabel* w_admissao;
    QLabel* W_CLASSDATAHORA;
    QLabel* w_suicidio;
    QLabel* w_IMC;
    QComboBox* DBComboBox24;
    QPlainTextEdit* MOTIVOGRAV2;
    QPushButton* Confirmar;
    QPushButton* NaoConfirmar;
    QPushButton* BtClassificacaoRisco;
    ui::DBGrid* DBGrid3;
    db::DataSet* Alergias() const { return m_alergias.get(); }
    // The control of a CPSOBS column.
    QWidget* controle(const QString& coluna) const { return m_controles.value(coluna); }
    // Allergy rows: the substance code and note typed below the grid.
    void IncluirAlergiaClick();
    void ExcluirAlergiaClick();

    // The text of a suicide-risk level (empty for none).
    static QString TextoRiscoSuicidio(const QVariant& nivel);

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void mostraCampos();
    void DataSource1StateChange();
    void alteraCampo(const QString& coluna, const QVariant& valor);
    void abreAlergias();

    std::unique_ptr<Ui::ClasseRisco> m_ui;
    std::unique_ptr<db::DataSet> m_alergias;
    std::unique_ptr<db::DataSource> m_fonteAlergias;
    std::unique_ptr<db::DataSource> m_fonte;
    QMap<QString, QWidget*> m_controles;
    bool m_carregando = false;
};

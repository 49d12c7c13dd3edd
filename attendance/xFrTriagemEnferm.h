#pragma once
// The fixed nursing triage record of an attendance (CPSTRIAGEM): a risk
// colour of four levels, complaints, a check list of previous illnesses and
// clinical findings, vital data, medication, allergy and referral. Editing
// starts only with "Incluir" or "Modificar".
#include <QtCore/QMap>
#include <QtWidgets/QWidget>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TFicha_AdmissaPacAcol;
namespace db {
class DataSet;
class DataSource;
}
namespace Ui {
class FrTriagemEnferm;
}

class TFrTriagemEnferm : public QWidget {
    Q_OBJECT
public:
    explicit TFrTriagemEnferm(QWidget* parent = nullptr);
    ~TFrTriagemEnferm() override;

    // The rows of attendance `codigocps`; new rows belong to it.
    void AbrirTriagem(double codigocps);
    double auxCodCPS = 0;

    void bbIncluirClick();
    void bbModificarClick();
    void bbCancelarClick();
    void bbSalvarClick();
    void bbImprimirClick();

    db::DataSet* CPSTRIAGEM() const { return m_dados.get(); }
    QGroupBox* dbrRisco;
    QPlainTextEdit* dbmQueixas;
    QLineEdit* dbeCancerDesc;
    QLineEdit* dbeCardiacaDesc;
    QPushButton* bbIncluir;
    QPushButton* bbModificar;
    QPushButton* bbCancelar;
    QPushButton* bbSalvar;
    QPushButton* bbExcluir;
    QPushButton* bbImprimir;
    QPushButton* bbImprimirParada;
    // The check box of a flag column ("CANCER", "HAS", ...).
    QCheckBox* marca(const QString& coluna) const { return m_marcas.value(coluna); }
    QRadioButton* risco(int valor) const;
    QLineEdit* edit(const QString& coluna) const { return m_edits.value(coluna); }

private:
    void dsCpsTriagemStateChange();
    void dsCpsTriagemDataChange();
    void CPSTRIAGEMBeforePost();
    void escreveCampos();
    void habilitaEdicao(bool on);

    std::unique_ptr<Ui::FrTriagemEnferm> m_ui;
    std::unique_ptr<db::DataSet> m_dados;
    // Goes before the dataset it watches.
    std::unique_ptr<db::DataSource> m_fonte;
    std::unique_ptr<TFicha_AdmissaPacAcol> m_ficha;
    QMap<QString, QCheckBox*> m_marcas;
    QMap<QString, QLineEdit*> m_edits;
    QMap<QString, QPlainTextEdit*> m_memos;
};

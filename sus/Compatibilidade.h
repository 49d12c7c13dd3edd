#pragma once
// "Compatibilidade": the public-system procedures that may be billed with a
// main procedure in a competence, among the services of the insurer's fee
// table. After OK, Lista_PK holds the codes (group and procedure, ten
// characters) of the rows selected, in the order they were selected, and
// edMedico an optional professional. Opened through the window registry:
// the opener sets codigo_principal and competencia (MMAAAA) and reads
// Lista_PK and edMedico by name.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
class QTableWidget;
namespace Ui {
class Compatibilidade;
}

class TCompatibilidade : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString codigo_principal MEMBER codigo_principal)
    Q_PROPERTY(QString competencia MEMBER competencia)
    Q_PROPERTY(QStringList Lista_PK READ listaPK)
public:
    explicit TCompatibilidade(QWidget* parent = nullptr);
    ~TCompatibilidade() override;

    QString codigo_principal;
    QString competencia;
    QStringList Lista_PK;
    QStringList listaPK() const { return Lista_PK; }

    QTableWidget* DBGrid1;
    QLineEdit* edMedico;
    QPushButton* BitBtn1;   // OK

    // Lists the compatible procedures of the main code and competence.
    void FormActivate();
    void BitBtn1Click();
    // The rows selected, in the order of their selection.
    QList<int> selecionadas() const { return m_ordem; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::Compatibilidade> m_ui;
    QStringList m_codigos;   // CODIGO_COMPATIVEL per row
    QList<int> m_ordem;
};

namespace compatibilidade {
// A SUS code of ten digits as "99.99.99.999-9"; other texts as they are.
QString mascaraCodigo(const QString& codigo);
// A competence MMAAAA as "MM/AAAA"; other texts as they are.
QString mascaraCompetencia(const QString& competencia);
}  // namespace compatibilidade

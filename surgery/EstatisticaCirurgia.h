#pragma once
// The surgical centre's four statistics: the bookings of a period counted
// per professional (and room), specialty, insurer or procedure by the
// database procedures RELESTCIRPROF, RELESTCIRESPEC, RELESTCIRCONV and
// RELESTCIRPROC, with the surgeries performed, the total and mean surgery
// time and the list of suspended bookings; and the dialog that selects them
// ("Estatistica do Centro Cirurgico"), whose caption names the statistic.
#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace db {
class Query;
}
namespace report {
struct Document;
}

namespace estcir {

// A duration as hours and minutes, the hours beyond a day kept ("26:30").
QString horas(qint64 segundos);
// Seconds from the start to the end of a surgery; one that ends before it
// starts went past midnight.
qint64 duracao(const QTime& inicio, const QTime& fim);

}  // namespace estcir

class TRelEstCir : public QObject {
public:
    enum class Tipo { Profissional, Especialidade, Convenio, Procedimento };
    TRelEstCir(Tipo tipo, QObject* parent = nullptr);
    ~TRelEstCir() override;

    // The procedure's rows; parameters inicio, fim (dates), convinicio,
    // convfim (insurer codes), medinicio, medfim (professional names).
    db::Query* EstCir = nullptr;
    // The bookings themselves, for the times and the suspended ones.
    db::Query* Marcacao = nullptr;
    QString w_data1, w_data2, w_convenio1, w_medico1;
    int x_total = 0;
    // What the summary printed: the total and mean times and the memo.
    QString w_TempoTotal, w_TempoMedio, MemoOBS;

    report::Document Documento();
    Tipo tipo() const { return m_tipo; }
    // "Marcadas" of the current row: the programmed surgeries only.
    int TotalMarc() const;

private:
    void resumo();
    Tipo m_tipo;
};

// The four statistics' forms, as the dialog's captions name them.
class TRelEstCirProf : public TRelEstCir {
public:
    explicit TRelEstCirProf(QObject* parent = nullptr) : TRelEstCir(Tipo::Profissional, parent) {}
};
class TRelEstCirEspec : public TRelEstCir {
public:
    explicit TRelEstCirEspec(QObject* parent = nullptr) : TRelEstCir(Tipo::Especialidade, parent) {}
};
class TRelEstCirConv : public TRelEstCir {
public:
    explicit TRelEstCirConv(QObject* parent = nullptr) : TRelEstCir(Tipo::Convenio, parent) {}
};
class TRelEstCirProc : public TRelEstCir {
public:
    explicit TRelEstCirProc(QObject* parent = nullptr) : TRelEstCir(Tipo::Procedimento, parent) {}
};

class TFiltroEstatCir : public QDialog {
    Q_OBJECT
public:
    explicit TFiltroEstatCir(QWidget* parent = nullptr);
    ~TFiltroEstatCir() override;

    // "&Tela" / "&Impressora": the statistic the caption names.
    void BitBtn1Click(bool direto);
    // The report of a caption; null for another caption.
    TRelEstCir* relatorio();

    QCheckBox* w_TodosMedicos = nullptr;
    QLineEdit* edMedico1 = nullptr;
    QLineEdit* edMedico2 = nullptr;
    QComboBox* w_Medico1 = nullptr;
    QComboBox* w_Medico2 = nullptr;
    QComboBox* w_Intervalo = nullptr;
    QDateEdit* w_Data1 = nullptr;
    QDateEdit* w_Data2 = nullptr;
    QCheckBox* w_TodosConvenios = nullptr;
    QLineEdit* edConvenio1 = nullptr;
    QLineEdit* edConvenio2 = nullptr;
    QComboBox* w_Convenio1 = nullptr;
    QComboBox* w_Convenio2 = nullptr;
    QGroupBox* GrupoSala = nullptr;
    QLineEdit* Edit1 = nullptr;
    QComboBox* DBLookupComboBox1 = nullptr;
    QCheckBox* CheckBox9 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    TRelEstCir* RelEstCirProf = nullptr;
    TRelEstCir* RelEstCirEspec = nullptr;
    TRelEstCir* RelEstCirConv = nullptr;
    TRelEstCir* RelEstCirProc = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString faixa(QLineEdit* a, QComboBox* la, QLineEdit* b, QComboBox* lb, const QVariant& primeiro, const QVariant& ultimo,
                  const QString& todos) const;
    QVariant m_conv1, m_conv2, m_med1, m_med2;
};

#pragma once
// "Forma de Pagamento": the instalments of a receivable of the financial
// database (CPR2), how and when the patient pays it. The attendance window
// shows it on its page "Financeiro" for the receivable of the attendance.
#include <QtWidgets/QFrame>
#include <memory>

class QLabel;

namespace db {
class DataSet;
class DataSource;
}
namespace ui {
class DBGrid;
}

class TFrCPR : public QFrame {
    Q_OBJECT
public:
    explicit TFrCPR(QWidget* parent = nullptr);
    ~TFrCPR() override;

    // The instalments of the receivable (CPR1.NUMEROCPR).
    void LoadCPR(int numeroCpr);
    // The receivable loaded, 0 before the first.
    int numeroCPR() const { return m_numeroCpr; }

    // The pick lists of the grid, in the order offered.
    static const QStringList& formasPagamento();
    static const QStringList& tiposDocumento();

    db::DataSet* CPR2 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QLabel* Titulo = nullptr;

private:
    void CPR2NewRecord();
    void CPR2BeforePost();
    void reabreEm(const QVariant& numero);

    std::unique_ptr<db::DataSet> m_cpr2;
    std::unique_ptr<db::DataSource> m_fonte;
    int m_numeroCpr = 0;
};

#pragma once
// "Ctrl de Dispositivos/Hemodiálise": the devices placed in the patient of
// the record's attendance (since when, the change due or recorded, the end
// of use, the nurse in charge), the haemodialysis sheet, and the device
// catalogue with each device's change interval. Five buttons charge the
// insurer's haemodialysis procedures into the account; "Ctrl. Dispositivos"
// prints the devices due for a change.
//
// A row is changed and deleted by its author only. Recording a change
// ("Data Troca Dispositivo") is open to every nurse, for that action alone,
// and each change recorded or cleared is kept in the row's history.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>
#include <optional>

namespace db {
class DataSet;
class Transaction;
}
namespace ui {
class DBGrid;
class DBRichEdit;
}
class QPushButton;
class TConsulta;
class QTabWidget;

namespace controledispositivos {

// The change due: the start plus the catalogue's interval in hours, for an
// interval of digits alone from 0 to 119; none otherwise (the due time stays).
std::optional<QDateTime> trocaPrevista(const QDateTime& inicio, const QString& intervalo);

}  // namespace controledispositivos

class TRelControleDispositivo;
class TControleDispositivos : public QWidget {
    Q_OBJECT
public:
    struct Ligacoes {
        db::Transaction* transacao = nullptr;
        std::function<QString()> atendimento;           // the record's header
        std::function<void(db::DataSet&)> aposGravar;   // commit and read again on the row
        std::function<bool()> solicitaSenha;            // re-authentication before a save
    };
    explicit TControleDispositivos(Ligacoes ligacoes, QWidget* parent = nullptr);
    ~TControleDispositivos() override;

    QTabWidget* PaginasDispositivos = nullptr;
    db::DataSet* Ctrl_Dispositivo = nullptr;
    db::DataSet* Ctrl_Hemodialise = nullptr;
    db::DataSet* Dispositivos = nullptr;
    ui::DBGrid* DbAltGrid7 = nullptr;
    ui::DBGrid* DbAltGrid8 = nullptr;
    ui::DBGrid* DbAltGrid9 = nullptr;
    ui::DBRichEdit* DBMemoControleDispositivo = nullptr;
    QPushButton* Ctrl[5] = {};
    QPushButton* BtnControleDispositivos = nullptr;

    // Reads the attendance's lists and fills the charge buttons; closes them otherwise.
    void abre();
    void fecha();
    // Popup items of the device grid.
    void DataTrocaDispositivo1Click();
    void LimparDataeHora1Click();
    // A charge button (its procedure code in its "codigo" property).
    void CtrlClick(QPushButton* botao);
    // The device chosen in the lookup (0: none chosen).
    void EscolheDispositivo(int codigo);
    // "Ctrl. Dispositivos": the print of the devices due for a change.
    void BtnControleDispositivosClick();
    // The device lookup (replaced by tests): the code chosen, 0 for none.
    std::function<int()> consultaDispositivo;
    // Shows the print (replaced by tests); by default a preview.
    std::function<void(const QString& pdf)> mostraImpressao;
    // Where the print is written; empty: a temporary file.
    QString arquivoImpressao;

private:
    void criaDispositivos();
    void criaHemodialise();
    void criaCatalogo();
    void preencheBotoes();
    void exigeAutor(db::DataSet& ds);
    void registraTroca(const QVariant& anterior);

    Ligacoes m_lig;
    // Set by the change action for its own edit only.
    bool m_trocando = false;
    bool m_cobrando = false;
    TRelControleDispositivo* m_relatorio = nullptr;
    TConsulta* m_consulta = nullptr;
};

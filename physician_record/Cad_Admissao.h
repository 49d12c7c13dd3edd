#pragma once
// "Admissão Médica": the physician's admission notes (ADMISSAOMEDICA), one
// note shown at a time on the page "Ficha" and all of them on "Lista". A note
// belongs to an attendance; saving it may give a public-system attendance
// without main procedure the note's procedure and CID. The window also keeps
// the patient's allergies, shows the attendance's documents and images,
// prints the note, sends it to cloud signing, copies its texts into the
// record and starts the AIH request.
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

namespace Ui {
class TCad_Admissao;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}
namespace report {
struct Document;
}
namespace ui {
class RecordWindow;
}
class TBancoImagens;
class TPaginaAlergias;
class TRelAdmissaoMedica;
class TfrImpresso;
class QLabel;
class QPushButton;
class QTabWidget;

class TCad_Admissao : public QWidget {
    Q_OBJECT
public:
    explicit TCad_Admissao(QWidget* parent = nullptr);
    ~TCad_Admissao() override;

    db::DataSet* ADMISSAOMEDICA = nullptr;
    db::DataSource* xAdmissao = nullptr;
    db::Query* ListaAdmissoes = nullptr;
    db::DataSource* xLista = nullptr;
    TPaginaAlergias* Alergias = nullptr;
    TfrImpresso* Impressos = nullptr;
    TBancoImagens* BancoImagens1 = nullptr;
    ui::RecordWindow* estado = nullptr;
    TRelAdmissaoMedica* relatorio() const { return m_relatorio; }

    // Choosing the note shown.
    void PrimeiroClick();
    void AnteriorClick();
    void ProximoClick();
    void UltimoClick();
    // A note by number; false (after the warning, on the last note) when none has it.
    bool VaiParaNumero(int indice);
    // The notes of an attendance; false (after the warning, on the last note) when it has none.
    bool VaiParaAtendimento(int codigoCps);
    // "Busca pelo Codigo   F6" and "Busca pelo Prontuario ": ask and go.
    void BotaoCodigoClick();
    void SpeedButton1Click();
    // The list filtered by the patient's name (the text is bound).
    void FiltraLista(const QString& nome);
    // The list's row on the page "Ficha".
    void ListaDuploClique();

    void IncluirClick();
    // "Copiar para o Prontuário Médico": only empty record texts are filled.
    void ButaoCopiaProntClick();
    // The print: preview, or the PDF in the record folder (false when it could not be written).
    bool ImprimirClick(bool pdf = false);
    // "Assinar": the PDF and the signing page.
    void BotaoAssinarClick();
    // "AIH": the AIH request of the note's attendance.
    void BotaoAIHClick();

    // Lookups of the header (the dialogs of the lookups).
    void BuscaAtendimento();
    void BuscaCID();
    void BuscaPrincipal();
    // The note's attendance made current in the shared data module; its patient's photo.
    void AtualizaFoto();
    // The shared attendance (Dados()->CPS1) on the attendance, read again.
    void posicionaAtendimento(const QString& cps);
    // The rights of the window from the one access check.
    void AplicaDireitos();

    // Shows a print (tests replace it).
    std::function<void(const report::Document&)> mostraImpressao;
    // Where the last PDF was written.
    QString ultimoPdf;

    template <class T>
    T* controle(const char* nome) const { return findChild<T*>(QLatin1String(nome)); }

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void criaDataSets();
    void liga();
    void mostra(const QString& where, const QVariant& chave = QVariant());
    void mostraUltimo();
    void vizinha(bool anterior);
    void estadoMudou();
    void gravado(db::DataSet& ds, const QVariant& chave);
    void atualizaAtendimento();
    void validaAtendimento(QVariant valor);
    void abaInternaMudou(int indice);
    int usuario() const;

    std::unique_ptr<Ui::TCad_Admissao> m_ui;
    TRelAdmissaoMedica* m_relatorio = nullptr;
    QString m_pacienteFoto;
    bool m_mapaAtivo = false;
};

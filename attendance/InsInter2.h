#pragma once
// The treatment data window ("T R A T A M E N T O     D A   C O N T A"):
// one treatment of an admission's account, the current row of the shared
// dataset TDados.Inter2, with its period, billing dates, bill and guide
// types, discharge and TISS data and the automatic daily-rate and
// assistance codes. Saving applies the start-date rules; the attendance
// window opens it with the row appended, put into editing or browsed.
#include <QtCore/QList>
#include <functional>
#include <QtWidgets/QWidget>
#include <initializer_list>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TCapaProntuarioUnimed;
class TFrPosicao;
class TFrProrrogacao;
class TIntervaloParcela;
namespace db {
class DataSource;
}
namespace report {
struct Document;
}
namespace ui {
class DBEdit;
}
namespace Ui {
class InsInter2;
}

class TInsInter2 : public QWidget {
public:
    explicit TInsInter2(QWidget* parent = nullptr);
    ~TInsInter2() override;

    db::DataSource* DataSource = nullptr;
    ui::DBEdit* w_Tratamento = nullptr;
    ui::DBEdit* w_Convenio = nullptr;
    ui::DBEdit* w_DiaInicial = nullptr;
    ui::DBEdit* w_HoraInicial = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* NaoConfirmar = nullptr;
    QPushButton* BitBtn4 = nullptr;
    TFrProrrogacao* Prorrogacao = nullptr;
    TFrPosicao* Posicao = nullptr;

    // "Gravar": the automatic codes of a new treatment, the start-date
    // rules, the post; the window closes.
    void ActGravarExecute();
    // "Cancelar": the pending changes go and the window closes.
    void NaoConfirmarClick();
    // The automatic daily-rate and assistance codes from the insurer.
    void SpeedButton5Click();
    void SpeedButton6Click();
    // The lookups of the treatment kind (`vinculo`: the complemented kind),
    // the insurer and the physician.
    void BuscaTratamento(bool vinculo);
    void BuscaConvenio();
    void BuscaMedico();
    // "Alterar da parcela": the part's period and number in their own dialog;
    // the treatments are read again after it.
    void SpeedButton12Click();
    // "Capa Prontuário": the cover of the treatment; the window closes.
    void btCapaProntClick();
    // The interval dialog, made on first use.
    TIntervaloParcela* IntervaloParcela();

    // Shows a print of the window (printed when `direto`); tests replace it.
    std::function<void(const report::Document&, bool direto)> mostraImpressao;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ligaCampos();
    // The option group writes the value of the item clicked into `campo`.
    void ligaEscolha(QGroupBox* grupo, const char* campo);
    // The pages and tools of the window beyond its form's own.
    void ligaPaginas();
    void paginaMudou();
    // A print of the window: the hook when set, else printed or previewed.
    void mostra(const report::Document& doc, bool direto);
    void mostraDados();
    void atualizaEstado();
    void escreveMemo();
    void posicionaConvenio();
    void limpa(std::initializer_list<const char*> campos);
    // A generic lookup of `tipo` whose chosen `propriedade` goes into `campo`.
    void escolhe(const char* tipo, const char* propriedade, const char* campo);
    void hoje(const char* campo);
    // The code of the insurer's column for the treatment's guide and bill
    // types (`apto`, `enf2`, `enf`, `uti`), or nothing to keep the current one.
    void configuraCodigo(const char* destino, const char* apto, const char* enf2, const char* enf, const char* uti);
    // False (after the message) when the start breaks the order of the
    // admission's treatments.
    bool confereInicio();

    std::unique_ptr<Ui::InsInter2> m_ui;
    struct Escolha {
        QGroupBox* grupo;
        const char* campo;
    };
    QList<Escolha> m_escolhas;
    struct Marca {
        QCheckBox* caixa;
        const char* campo;
    };
    QList<Marca> m_marcas;
    struct Memo {
        QPlainTextEdit* memo;
        const char* campo;
    };
    QList<Memo> m_memos;
    TIntervaloParcela* m_intervalo = nullptr;
    std::unique_ptr<TCapaProntuarioUnimed> m_capa;
    bool m_mostrando = false;
    bool m_gravando = false;
};

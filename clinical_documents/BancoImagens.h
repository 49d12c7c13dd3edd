#pragma once
// The image and document bank: the pictures, scanned documents and files
// kept under one owner key (a patient's under "paciente" + code, an insurer
// authorisation's under "autpac" + code) in the image database. Pictures
// taken by the frame are stored as JPEG; files are stored byte for byte with
// their kind in EXTENSAO. A frame placed on the windows that keep documents.
#include <QtCore/QString>
#include <QtWidgets/QFrame>
#include <memory>

class FonteImagem;
class QAction;
class QByteArray;
class QCheckBox;
class QPdfDocument;
class QPdfView;
class QTabWidget;
class QImage;
class QLabel;
class QMenu;
class QPainter;
class QPushButton;
class QStyleOptionViewItem;
class QToolButton;

namespace Ui {
class TBancoImagens;
}
namespace db {
class DataSet;
class DataSource;
class Field;
}
namespace ui {
class DBGrid;
class DBRichEdit;
}

class TBancoImagens : public QFrame {
    Q_OBJECT
public:
    explicit TBancoImagens(QWidget* parent = nullptr);
    ~TBancoImagens() override;

    // Opens the list of the documents of `tipo` (the owner key); an empty
    // key closes it.
    void AbreImagens(const QString& tipo);
    QString tipo() const { return m_tipo; }

    // The document kind the next image is stored under ("FOTO" after
    // FOTO1), and whether the frame waits for that image.
    QString nomeDocumento() const { return m_nomeDocumento; }
    bool aguardandoImagem() const { return m_aguardando; }

    // Stores `imagem` as JPEG under the owner key with the chosen document
    // kind (asked when none was chosen); a new "FOTO" replaces the owner's
    // previous one. False when nothing was stored.
    bool GravaImagem(const QImage& imagem);

    // Stores the file's bytes unchanged under the owner key with the chosen
    // document kind; its upper-case extension becomes EXTENSAO. False when
    // nothing was stored.
    bool GravaArquivo(const QString& caminho);

    // The user may delete documents: checked when the deletion runs, not
    // only by the button's state.
    static bool PodeExcluir();
    // A document name takes no ".", "/", "\\" or double blanks: warns and
    // refuses them.
    static bool NomeDocumentoValido(const QString& nome);

    // Handlers of the frame's controls.
    void ArquivoClick();
    void BitBtn1Click();
    void SpeedButton1Click();
    void PageControl1Change();
    void CheckBoxIClick(QCheckBox* caixa);
    void ScannerClick();
    void BotaoCameraClick();
    void ImpressoraClick();
    void ExcluirClick();
    void FOTO1Click();
    void OutroDocumento1Click();
    bool DBGrid4DrawColumnCell(QPainter* painter, const QStyleOptionViewItem& opcao, int linha, db::Field* campo);

    // Prints the current image to a PDF file (what the printer button
    // prints); false without an image.
    bool imprimeImagem(const QString& arquivoPdf);

    db::DataSet* Imag = nullptr;
    db::DataSource* DataSource = nullptr;
    ui::DBGrid* DBGrid4 = nullptr;
    QLabel* Imagem = nullptr;
    QLabel* NomeDocumento = nullptr;
    QToolButton* Documento = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* FOTO1 = nullptr;
    QAction* OutroDocumento1 = nullptr;
    QPushButton* Scanner = nullptr;
    QPushButton* Impressora = nullptr;
    QPushButton* Excluir = nullptr;
    QPushButton* BotaoCamera = nullptr;
    QPushButton* Arquivo = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* PainelImagens = nullptr;
    QPdfView* PanelPDF = nullptr;

    // ---- state, record buttons, observations, sorting, side buttons and the
    // document kinds (BancoImagensRegistro.cpp)
    QLabel* Estado = nullptr;
    QPushButton* Confirmar = nullptr;     // "Gravar Imagem"
    QPushButton* NaoConfirmar = nullptr;  // "Cancelar Imagem"
    ui::DBRichEdit* DBRichEdit4 = nullptr;
    QToolButton* SpeedButton3 = nullptr;   // full screen
    QToolButton* SpeedButton4 = nullptr;   // previous row
    QToolButton* SpeedButton5 = nullptr;   // next row
    QToolButton* SpeedButton22 = nullptr;  // authorship
    QToolButton* SpeedButton23 = nullptr;  // expanded picture
    void xImagensStateChange();
    void ConfirmarClick();
    void NaoConfirmarClick();
    void DBGrid4TitleClick(int coluna);
    void SpeedButton23Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton22Click();
    // Identity documents and the photo: stored under the attendance's patient.
    void IDENTIDADEFRENTE1Click(const QString& caption);
    // The other kinds: named by the item, the file chosen at once.
    void IDENTIDADECONVENIOFRENTE1Click(const QString& caption);
    // A menu caption without its "&" mark.
    static QString SemAcelerador(const QString& caption);

private:
    void iniciaRegistro();
    bool m_expandida = false;
    // The owner of the next stored document when it is not the list's (identity documents).
    QString m_tipoGravacao;
    void capturaDe(std::unique_ptr<FonteImagem> fonte, const QString& semDispositivo);
    bool bancoPronto();
    void mostraAtual();
    void escolheDocumento(const QString& nome);
    static int usuarioAtual();
    bool gravaDocumento(const QByteArray& conteudo, const QString& extensao);
    void iniciaArquivos();
    void mostraDocumento();
    void montaMiniaturas();

    std::unique_ptr<Ui::TBancoImagens> m_ui;
    QPdfDocument* m_pdf = nullptr;
    QString m_tipo;
    QString m_nomeDocumento;
    bool m_aguardando = false;
};

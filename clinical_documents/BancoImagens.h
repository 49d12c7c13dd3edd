#pragma once
// The image and document bank: the pictures, scanned documents and files
// kept under one owner key (a patient's under "paciente" + code, an insurer
// authorisation's under "autpac" + code) in the image database. Pictures
// taken by the frame are stored as JPEG; files are stored byte for byte with
// their kind in EXTENSAO. A frame placed on the windows that keep documents.
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QFrame>
#include <functional>
#include <memory>
#include <vector>

class FonteImagem;
class TFotografar;
class QAction;
class QByteArray;
class QDate;
class QCheckBox;
class QPdfDocument;
class QPdfView;
class QTabWidget;
#include <QtGui/QImage>
class QLabel;
class QMenu;
class QPainter;
class QPushButton;
class QStyleOptionViewItem;
class QTemporaryDir;
class QToolButton;

namespace Ui {
class TBancoImagens;
}
namespace db {
class DataSet;
class DataSource;
class Field;
}
namespace report {
class Report;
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
    // Opens the documents of several owners together; new
    // documents belong to the first.
    void AbreImagens(const QStringList& tipos);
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

    // ---- the print of the current picture (BancoImagensImpressao.cpp)
    // Prints the current image to a PDF file (what the printer button
    // prints, with the options of its check boxes); false without an image.
    bool imprimeImagem(const QString& arquivoPdf);
    // The print of the current picture; null without one.
    std::unique_ptr<report::Report> relatorioImagem();
    // A double click on a row with observations prints it fitted.
    void DbGrid4DblClick();
    QCheckBox* CheckBox2 = nullptr;  // "Imprimir em modo paisagem"
    QCheckBox* CheckBox3 = nullptr;  // "Redimensionar Imagem para caber"
    QCheckBox* CheckBox4 = nullptr;  // "Imprimir Com Cabeçalio da Empresa"
    // Shows the print (a preview by default); tests replace it.
    std::function<void(report::Report&)> mostraImpressao;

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

    // ---- the picture's menu: export, open, empty, import a folder of
    // scanned pages, queue for e-mail (BancoImagensTroca.cpp)
    QMenu* PopupMenu2 = nullptr;
    QAction* AbrirArquivo1 = nullptr;
    QAction* EnviarporEmail1 = nullptr;
    QAction* ExportarArquivo1 = nullptr;
    QAction* Exportartudo1 = nullptr;
    QAction* ImportarImagens1 = nullptr;
    QAction* LimparConteudodoObjeto1 = nullptr;
    void AbrirArquivo1Click();
    // Queues the current document for the mail sender; false when nothing was queued.
    bool EnviarporEmail1Click();
    void ExportarArquivo1Click();
    // The number of files written.
    int Exportartudo1Click();
    // Imports the pages of the scanning folder (user.ini [main] path) as one
    // unit: every file becomes a row, and only then are the files removed.
    // The number imported; -1 when the import failed and nothing changed.
    int ImportarImagens1Click();
    void LimparConteudodoObjeto1Click();
    // The save dialog (proposed name in, chosen path out; empty: cancelled)
    // and the folder dialog; tests replace them.
    std::function<QString(const QString& proposto)> escolheArquivo;
    std::function<QString()> escolhePasta;
    // Where queued mail attachments are kept for the sender (a folder of the
    // user's data by default).
    QString pastaAnexos;

    // ---- acquisition (BancoImagensCaptura.cpp)
    // Stores the pages of one scan as rows of the owner, committed together:
    // the first under the chosen name, the others numbered. The rows stored.
    int GravaPaginas(const std::vector<QImage>& paginas);
    // Stores each picture as JPEG under the owner key with its own document
    // name (CarregaFoto of converted files), committed together: all or none.
    // The rows stored; the list stands on the first.
    int GravaImagensNomeadas(const QList<QPair<QString, QImage>>& imagens);
    // The scanner; where none is attached, the pictures of the folder of
    // config.ini [scanner] pasta; null when neither is there.
    std::unique_ptr<FonteImagem> fonteDigitalizacao();
    // Takes the files of `pasta` matching `mascara` (patterns split by ";")
    // as new rows "N - Imagem Médica " of the owner, committed together;
    // each file is renamed "bv_" + its name first, so it is taken once. Files
    // changed less than `esperaMs` ago are left for the next look. The
    // number taken; on a failure nothing is stored, the files get their
    // names back and the error is thrown.
    int CapturaPasta(const QString& pasta, const QString& mascara, int esperaMs = 2000);
    // The camera window of the bank, made at the first use; `mostraFotografar`
    // shows it modally (tests replace it).
    TFotografar* fotografar();
    std::function<int(TFotografar&)> mostraFotografar;
    // "Capturar Imagem Médica": hidden; the digital exams page shows it.
    QPushButton* BitBtn3 = nullptr;

private:
    TFotografar* m_fotografar = nullptr;
    void iniciaCaptura();
    void iniciaImpressao();
    void iniciaTroca();
    // Inserts a row of the owner in the list's transaction, uncommitted (the
    // list's own post commits at once); its number.
    int insere(const QString& dono, const QString& nome, const QByteArray& conteudo, const QString& extensao);
    // Reads the list again and stands on the row `numero` (0: the first).
    void reabre(int numero);
    // Appends a row of the owner, unposted and uncommitted.
    void acrescenta(const QString& dono, const QString& nome, const QByteArray& conteudo, const QString& extensao);
    // The private folder of the files opened with other programs; removed with the frame.
    std::unique_ptr<QTemporaryDir> m_temporaria;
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

// A picture as the bank stores it: JPEG, transparent parts white.
QByteArray JpegDoBanco(const QImage& imagem, int qualidade = 90);
// The capture folder's default mask for a day: "yyyymmdd*.jpg;yyyymmdd*.jpeg".
QString MascaraCapturaPadrao(const QDate& dia);
// The file name of a stored document: its name less folder separators, a dot
// and its kind ("application/pdf" is "PDF"; `semExtensao` when it has none).
QString NomeArquivoDocumento(const QString& nome, const QString& extensao, const QString& semExtensao);
// The picture's frame fitted to the picture in proportion: the frame keeps
// its width or its height (whole units).
QSize AjustaQuadroImagem(const QSize& imagem, const QSize& quadro);
// The HTML body of a document queued for e-mail: the notice with the
// document's observations and the company's name as escaped text.
QString MensagemEmailDocumento(const QString& observacoes, const QString& empresa);

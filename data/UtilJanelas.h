#pragma once
// Presentation routines every window and print form shares: paper size and
// PDF export of print forms, the alternating row colours of data grids, the
// glyphs of the record buttons, the record-authorship box, plain message
// boxes, the program's texts of the standard dialogs, the program catalogue
// rebuilt from the main menu and the users' birthday reminder.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

#include "platform/report/Page.h"

class QAbstractButton;
class QMenuBar;
class QPainter;
class QStyleOptionViewItem;

namespace report {
class Report;
}
namespace db {
class DataSource;
}
namespace ui {
class DBEdit;
class DBGrid;
}

// ---- controls

// Binds the box to the column of the source; a phone column's box shows its
// number as a landline or a mobile, as every phone box and print does.
void LigaCaixa(ui::DBEdit* caixa, db::DataSource* fonte, const QString& coluna);

// ---- print forms

// The reference page sizes print forms take by name, built on first use and
// kept for the run. All portrait, 10 mm margins; only the paper size is
// copied to a form.
class TPagina {
public:
    static TPagina& instancia();

    report::PageSetup A4;              // 210 x 297 mm
    report::PageSetup Carta;           // Letter, 215.9 x 279.4 mm
    report::PageSetup Oficio;          // Legal, 215.9 x 355.6 mm
    report::PageSetup Personalizado;   // custom, 210 x 297 mm until adjusted

private:
    TPagina();
};

// Sets the form's paper by name: "A4", "CARTA", "OFICIO" or "PERSONALIZADO"
// (exact, upper case; the custom size comes from config.ini [relatorios]
// paginalargura/paginaaltura, defaults 210 and 297 mm). An empty name reads
// config.ini [relatorios] pagina; any other name leaves the paper as
// designed. A form without a title gets "Relatório do Morquin".
void AjustaPapel(report::Report& relatorio, const QString& papel = QString());

// Lays the form out and writes it as a PDF file. False when the file was not
// written, with the reason in `erro`; callers that keep the file (record,
// account and report PDFs) must not go on as if it existed.
bool ExportaPDF(report::Report& relatorio, const QString& arquivo, QString* erro = nullptr);

// ---- data grids

// The body of a grid's cell-painting hook: odd record numbers (the first
// row is record 1) in CorDBGrid, even ones white, black text; a selected or
// focused cell in CorSelecao with the highlight-text colour. Always paints
// the cell (returns true).
bool PintaLinhasGrade(ui::DBGrid& grade, QPainter* painter, const QStyleOptionViewItem& opcao, int linha);
// The cell as PintaLinhasGrade paints it: background brush and text colour
// set, the selection drawn by the brush.
QStyleOptionViewItem OpcaoPintaLinhasGrade(const ui::DBGrid& grade, const QStyleOptionViewItem& opcao, int linha);
// Hooks PintaLinhasGrade onto the grid's cell painting.
void LigaPintaLinhasGrade(ui::DBGrid& grade);

// ---- record-button glyphs

// The "figuras" folder beside the program; `pasta` replaces it (an empty
// text goes back to it), for installations and tests that keep it elsewhere.
QString PastaFiguras();
void DefinePastaFiguras(const QString& pasta);
// True when the file exists in the figures folder.
bool ExisteFigura(const QString& arquivo);
// A glyph of the figures folder; the colour of its bottom-left pixel is
// transparent. Throws std::runtime_error when the file is missing.
QIcon FiguraBotao(const QString& arquivo);
// The same picture as a pixmap, for image lists.
QPixmap FiguraMascarada(const QString& arquivo);
// The installation's glyph for a button when its figures folder has the
// picture; without it, or when it cannot be read (logged), the button keeps
// its own.
void PoeFiguraOpcional(QAbstractButton* botao, const QString& arquivo);
// The glyphs of the record buttons, in this order: first, previous, next,
// last, include, change, delete, save, cancel. A null button is skipped; a
// missing file throws std::runtime_error (the window's creation fails).
void CarregaFigurasBotoes(QAbstractButton* primeiro, QAbstractButton* anterior, QAbstractButton* proximo,
                          QAbstractButton* ultimo, QAbstractButton* incluir, QAbstractButton* alterar,
                          QAbstractButton* excluir, QAbstractButton* gravar, QAbstractButton* cancelar);

// ---- messages

// The name of the user of that code, trimmed; empty when there is none.
QString NomeDoUsuario(const QString& codigo);
// The authorship box of a record from its audit columns, passed as texts.
// Both user codes empty: "Sem dados da auditoria do Registro!" and a silent
// abort (db::Abort) of the calling action.
void MostraAuditoria(const QString& usuarioInclusao, const QString& usuarioAlteracao, const QString& dataInclusao,
                     const QString& dataAlteracao, const QString& ipInclusao, const QString& versaoInclusao,
                     const QString& ipAlteracao, const QString& versaoAlteracao);
// A box with an OK button: kind 1 information, 2 warning, any other error.
void ExibeMensagem(const QString& texto, int tipo);
// Puts the program's Portuguese texts into the message boxes, the toolkit's
// standard buttons and the dataset layer's errors, for the rest of the run.
void TraduzDialogos();
// The help hook of the maintenance-request window; there is no help to open.
void AbreAjuda(const QString& topico);

// ---- program catalogue and reminders

// The menu items' Tag is kept in this dynamic property of their QAction; an
// item with a non-zero Tag is not catalogued.
inline constexpr char PropriedadeTag[] = "Tag";
// The program a menu item registers in the catalogue when it is not its
// caption (the access control grants it from the menu tree).
inline constexpr char PropriedadePrograma[] = "Programa";
// The catalogue row a menu item registers: menu, item, sub-item and kind.
inline constexpr char PropriedadeCatalogo[] = "Catalogo";

// Rebuilds the form entries ("F") of the program catalogue from the menu
// (the main window's when none is given): every item and sub-item that is
// not a separator and has Tag 0 becomes a row with its position. Permission
// entries ("P") stay. Returns "Menu Gerado com Sucesso!".
QString MapeiaMenu(QMenuBar* menu = nullptr);

// Shows the active users whose birthday is `hoje` (day and month), with
// their departments; nothing when there is none.
void LembreteAniversariantes(const QDate& hoje = QDate::currentDate());

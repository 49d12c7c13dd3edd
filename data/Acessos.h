#pragma once
// The catalogue of protected programs (PROGRAMASX) and the users' rights to
// them (ACESSOSM, ACESSOSX). A program registers itself the first time
// anyone reaches it; the administrator (user code 1) may use every program
// of the catalogue.
#include <QtCore/QString>
#include <QtCore/QStringList>

class QObject;
class QWidget;

namespace ui {
class RecordWindow;
}

namespace db {
class DataSet;
}

// The administrator (the master user, code 1): he passes the checks of
// rights, locks of sent accounts and the like. The one place that knows him.
bool UsuarioMestre(int usuario);
bool UsuarioMestre(const QString& usuario);

// The general check of menu handlers and windows. Registers the program
// (trimmed, first 46 characters) when missing, then answers whether the
// logged-in user (TPrincipal::UsuarioEmUso) may use it: the administrator
// always; others by the rights loaded at login, or by a right granted since
// (read from the database). On a true answer found in the loaded rights,
// Dados()->Acesso stands on that right. A program of kind "D" also reads a
// finger (CadastraDigital) and abandons the calling action (db::Abort) when
// it is not the logged-in user's or no reader can read it. False when no
// session is open.
bool ChecaAcessoPrograma(const QString& programa, int menuHorizontal, int menuVertical, int subMenu,
                         const QString& tipo);

// The lighter check of the dataset rules: the name is taken as given, the
// user is the current row of Dados()->Vendedor, only the rights loaded at
// login count. A failure to register reaches the caller.
bool VerificaAcessoPrograma(const QString& programa, int menuHorizontal, int menuVertical, int subMenu,
                            const QString& tipo);

// The attendance record's own check against ACESSOSX; the administrator
// needs a row like anyone else. Registers the program as a permission
// ("P") when missing.
bool TemAcessoSistema(const QString& programa);

// Whether the logged-in user may do `coluna` (INCLUIR, ALTERAR, EXCLUIR,
// IMPRIMIR) in the program, by his loaded rights; the administrator always.
bool DireitoPrograma(const QString& programa, const char* coluna);

// The same right by the rights row the window was opened with (the current
// row of Dados()->Acesso); the administrator always.
bool DireitoAcessoAtual(const char* coluna);

// The program whose rights rule the window a widget lies in: the nearest
// "programa" property up its parents (the main window sets it on what it
// opens from the menu; a window may set its own). Empty when none has one.
QString ProgramaDaJanela(const QWidget* quem);

// The same for any object: a dataset or data source a window owns answers
// to the window's program.
QString ProgramaDoObjeto(const QObject* quem);

// The program of the window the user works in: that of the focused control,
// else of the active (modal) window, else of the main window's child in
// front. Empty when none has one.
QString ProgramaDaJanelaAtiva();

// The programs whose rights rule the rows of a dataset: the window it
// belongs to, else the windows that own the data sources showing it. Empty
// for a dataset no window shows (a data module's own work).
QStringList ProgramasDoConjunto(const db::DataSet& ds);

// Whether the logged-in user may do `coluna` (INCLUIR, ALTERAR, EXCLUIR) in
// the window the widget lies in: by the rights of the window's program, or,
// for a window without one, by the rights row it was opened with (true
// where no rights were loaded at all: no session, as in a part's own tests).
bool DireitoNaJanela(const QWidget* quem, const char* coluna);

// The check every action that includes, changes, deletes, copies, grants or
// enrols runs first: without the right, "Você não tem permissão para
// Incluir!" (Alterar, Excluir) and the action is abandoned (db::Abort).
void ExigeDireito(const QWidget* quem, const char* coluna);

// The check of a save: a row being included needs the include right, a
// row being changed the change right (however it came into editing: a
// data-aware control edits on the first key). Nothing for a row at rest.
void ExigeDireitoDeGravar(const QWidget* quem, const db::DataSet& ds);

// Makes the record window ask, at each include, change or delete, for the
// right of its window (DireitoNaJanela).
void LigaDireitos(ui::RecordWindow& estado);

// Makes every record window (ui::RecordWindow) of a window with a program
// ask for the right of that program when an action runs, and every dataset
// of such a window (its own, or shown by its data sources) refuse edit,
// insert, delete and post without the right, with the rights message: no
// typed field, grid line or save key gets past. A data module's dataset,
// which no window owns or shows, answers to the window the user works in
// (ProgramaDaJanelaAtiva). Controls bound to such a
// dataset stay read-only for a user without the change right.
void LigaDireitosDasJanelas();

// Loads into Dados()->Acesso the rights of the user, for the session.
void CarregaAcessos(int usuario);

// Dados()->Programa shows the whole catalogue again (and is open).
void MostraTodosProgramas();
// The access-control window's search: the catalogue rows whose name, upper
// case, contains the text. The text goes to the server as a parameter. An
// empty text shows the whole catalogue.
void FiltraProgramas(const QString& texto);

// Rewires the access-control window's datasets on ACESSOSM and PERFILAM: the
// rights of the chosen user (parameter Codigo), the rights of a function
// (FUNCAO) and the users that hold the chosen program (PROGRAMA), each
// closed, given its statements and opened again.
void PreparaControleAcesso(db::DataSet& acessoOperador, db::DataSet& perfil2, db::DataSet& userRotina);

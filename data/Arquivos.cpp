#include "data/Arquivos.h"

#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/os/IniFile.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ErrorHandler.h"

namespace Arquivos {
std::unique_ptr<os::IniFile> IniConfig;
std::unique_ptr<os::IniFile> IniUsuario;
std::unique_ptr<os::IniFile> IniMed;
QString NomeSistema = QStringLiteral("Vantelo");
QString VersaoSistema;
QString IPEstacao;
QString RetornoRegistroPaciente;
QString OrigemAtendimento;
QString EnderecoAjudaOnline;
}  // namespace Arquivos

namespace {
TDados* g_dados = nullptr;
}

TDados* Dados() { return g_dados; }
void setDados(TDados* d) { g_dados = d; }

TDados::TDados(QObject* parent) : QObject(parent)
{
    TSGBD* s = SGBD();
    db::Database* fatura = s ? s->Fatura : nullptr;
    db::Transaction* trans = s ? s->TransFatura : nullptr;

    criaDataSets();

    ExecSQL = new db::Query(fatura, trans, this);
    AtualizaLeito = new db::Query(fatura, trans, this);
}

TDados::~TDados()
{
    if (g_dados == this) g_dados = nullptr;
}

void TDados::PacienteAfterPost(db::Query& ds)
{
    SGBD()->TransFatura->commitRetaining();
    const db::Bookmark marca = ds.bookmark();
    ds.close();
    ds.open();
    ds.gotoBookmark(marca);
}

void TDados::DataModuleCreate()
{
    // A failure here (no main database, say) goes to the global handler and
    // the program goes on with what it has.
    ui::runGuarded([this] {
        const QString pasta = SGBD() ? SGBD()->pasta() : QDir::currentPath();
        Arquivos::IniConfig = std::make_unique<os::IniFile>(QDir(pasta).filePath(QStringLiteral("config.ini")));
        Arquivos::IniUsuario = std::make_unique<os::IniFile>(QDir(pasta).filePath(QStringLiteral("user.ini")));
        Arquivos::IniMed = std::make_unique<os::IniFile>(QDir(pasta).filePath(QStringLiteral("med.ini")));
        leCores();   // defaults first, so a failed open leaves usable colours
        Empresas->open();
        leCores();
    });
}

void TDados::leCores()
{
    const QColor padroes[4] = {ui::colorFromNumber(0x00ECECEC), ui::colorFromNumber(0x00F0CAA6), ui::colorFromNumber(0x00800000),
                               QGuiApplication::palette().color(QPalette::Highlight)};
    QColor* destinos[4] = {&CorDBGrid, &CorDBGridTit, &CorTitulo, &CorSelecao};
    const char* colunas[4] = {"CORDBGRID", "CORDBGRIDTIT", "CORTITULO", "CORSELECAO"};
    QColor lidas[4];
    bool todasValidas = true;
    for (int i = 0; i < 4; ++i) {
        db::Field* f = Empresas->active() ? Empresas->findField(QLatin1String(colunas[i])) : nullptr;
        const QString texto = f ? f->asString().trimmed() : QString();
        if (texto.isEmpty()) {
            lidas[i] = padroes[i];
            continue;
        }
        bool ok = false;
        lidas[i] = ui::colorFromString(texto, &ok);
        if (!ok) todasValidas = false;
    }
    for (int i = 0; i < 4; ++i) *destinos[i] = todasValidas ? lidas[i] : padroes[i];
}

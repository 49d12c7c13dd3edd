#include "data/Arquivos.h"

#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

#include "data/AreasDados.h"
#include "data/DadosAgenda.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/DadosMatMed.h"
#include "data/DadosPacientes.h"
#include "data/DadosPesquisas.h"
#include "data/DadosProfissionais.h"
#include "data/DadosProntuario.h"
#include "data/DadosTabelas.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/net/Net.h"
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
// The areas of the module made last and still alive: the module's own rules
// read them while it is being built, before setDados.
TAreasDados* arquivosAreas = nullptr;
}

TDados* Dados() { return g_dados; }
void setDados(TDados* d) { g_dados = d; }

TDadosEmpresa* DadosEmpresa() { return arquivosAreas; }
TDadosUsuarios* DadosUsuarios() { return arquivosAreas; }

QString NomeUsuarioLogado()
{
    TDadosUsuarios* u = DadosUsuarios();
    if (!u || !u->Vendedor || !u->Vendedor->active() || u->Vendedor->isEmpty()) return {};
    return u->Vendedor->fieldByName(QStringLiteral("A_NOME"))->asString().trimmed();
}
TDadosProfissionais* DadosProfissionais() { return arquivosAreas; }
TDadosConvenios* DadosConvenios() { return arquivosAreas; }
TDadosTabelas* DadosTabelas() { return arquivosAreas; }
TDadosMatMed* DadosMatMed() { return arquivosAreas; }
TDadosPacientes* DadosPacientes() { return arquivosAreas; }
TDadosAtendimento* DadosAtendimento() { return arquivosAreas; }
TDadosConta* DadosConta() { return arquivosAreas; }
TDadosInternacao* DadosInternacao() { return arquivosAreas; }
TDadosAgenda* DadosAgenda() { return arquivosAreas; }
TDadosProntuario* DadosProntuario() { return arquivosAreas; }
TDadosPesquisas* DadosPesquisas() { return arquivosAreas; }

TDados::TDados(QObject* parent) : QObject(parent), areas(std::make_unique<TAreasDados>())
{
    arquivosAreas = areas.get();
    TSGBD* s = SGBD();
    db::Database* fatura = s ? s->Fatura : nullptr;
    db::Transaction* trans = s ? s->TransFatura : nullptr;

    criaDataSets();

    areas->ExecSQL = new db::Query(fatura, trans, this);
    areas->AtualizaLeito = new db::Query(fatura, trans, this);
}

TDados::~TDados()
{
    if (g_dados == this) g_dados = nullptr;
    if (arquivosAreas == areas.get()) arquivosAreas = nullptr;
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
        // The stock room the pharmacy dispenses from (config.ini [main]
        // estoquefarmacia): the product lookup shows its balance first.
        w_NumFarmacia = Arquivos::IniConfig->readInteger(QStringLiteral("main"), QStringLiteral("estoquefarmacia"), 0);
        // An installation may trust its own certificate authority (that of its
        // internal services) besides the system's: [rede] ca = a PEM file.
        // Verification itself is never turned off.
        const QString ca = Arquivos::IniConfig->readString(QStringLiteral("rede"), QStringLiteral("ca")).trimmed();
        if (!ca.isEmpty()) net::setTrustedCaFile(ca);
        leCores();   // defaults first, so a failed open leaves usable colours
        areas->Empresas->open();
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
        db::Field* f = areas->Empresas->active() ? areas->Empresas->findField(QLatin1String(colunas[i])) : nullptr;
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

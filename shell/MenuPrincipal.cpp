/*
 * Holds the main menu as one static table and turns it into Qt actions. Small builders fill in the
 * fields that rows of one sort share, and the table is built once and then shared by reference.
 * montaMenu walks it in order, appends each row to a top menu already on the bar or to the latest
 * submenu, and stores the catalogue data on the action as dynamic properties. Opening a window is
 * not done here: a row only records the class name and how it is to be opened, and item finds the
 * row again by its name.
 */
#include "shell/MenuPrincipal.h"

#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include "data/UtilJanelas.h"

namespace menu {

namespace {

using A = Abertura;
using P = Painel;

// A child window registered under the caption, kind "F".
Item menuFilha(const char* nome, const char* legenda, int t, int i, int s, const char* classe,
               const char* atalho = nullptr, unsigned estado = 0)
{
    // The null programa means the caption serves as catalogue name, so montaMenu leaves
    // PropriedadePrograma unset. Kind 'F' makes it record the position: Opcao090 with t=0, i=9,
    // s=0 gets the list 0, 9, 0, "F".
    return {nome, legenda, t, i, s, atalho, estado, classe, A::Filha, P::Esconde, nullptr, 'F', nullptr, nullptr};
}

// Starts a submenu; the rows with s of 0 or more that follow it become its entries. It is enabled
// by default, since a disabled submenu would keep its entries out of reach.
Item menuSubMenu(const char* nome, const char* legenda, int t, int i, unsigned estado = Ativo)
{
    // Kind 0 and an empty programa keep the submenu itself out of the catalogue properties; only
    // its entries can carry them.
    return {nome, legenda, t, i, -1, nullptr, estado | SubMenu, nullptr, A::Nenhuma, P::Mantem, "", 0, "", nullptr};
}

Item menuSeparador(const char* nome, int t, int i, unsigned estado = 0)
{
    // The "-" caption is never displayed: montaMenu sees the Separador flag and calls addSeparator
    // without reading it.
    return {nome, "-", t, i, -1, nullptr, estado | Separador, nullptr, A::Nenhuma, P::Mantem, "", 0, "", nullptr};
}

// An item with no handler, or whose handler does nothing: hidden by the profile.
Item menuSemAcao(const char* nome, const char* legenda, int t, int i, unsigned estado = 0)
{
    // The caller decides how the row looks through estado: Opcao122 passes Oculto and is hidden,
    // while MonitoramentodePacientes1 passes Ativo and shows enabled although it opens nothing.
    return {nome, legenda, t, i, -1, nullptr, estado, nullptr, A::Nenhuma, P::Mantem, "", 0, "", nullptr};
}

// Row order decides the place on screen. The item number i goes only into the catalogue position,
// so moving a row and renumbering it are separate changes, and both are needed to keep the two in
// step. A submenu's entries must come right after its own row. Names must be unique, because both
// item and montaMenu look entries up by them.
QList<Item> menuTabela()
{
    QList<Item> t;
    // &Tabelas
    t << menuFilha("Opcao00", "&Pacientes", 0, 0, -1, "TCad_Pacientes", "Ctrl+P")
      << menuFilha("Opcao01", "&Cadastro de Profissionais", 0, 1, -1, "TCad_Medicos")
      << menuFilha("Opcao02", "&Grupo Profissional", 0, 2, -1, "TGrupoMedico")
      << menuFilha("Opcao03", "C&onvênios", 0, 3, -1, "TCad_Convenios", "Ctrl+K")
      << menuFilha("Opcao04", "Cadastro de Respiradores", 0, 4, -1, "TCad_Respiradores")
      << menuFilha("Opcao05", "Exames Padrões Prescrição", 0, 5, -1, "TCad_ModeloExame")
      << menuFilha("Opcao06", "Cada&stro de Usuários", 0, 6, -1, "TCad_Usuario", "Ctrl+U")
      << menuFilha("Opcao07", "Modelo de Evolução", 0, 7, -1, "TCad_Frases2", nullptr, Ativo)
      << menuFilha("Opcao08", "Dados da Prescrição", 0, 8, -1, "TCad_Pres")
      << menuSubMenu("Opcao09", "Outros Cadastros", 0, 9)
      << menuFilha("Opcao090", "Protocolos de Oncologia", 0, 9, 0, "TCad_ProtocoloOncologia")
      << menuFilha("Opcao091", "Cadastro de Eventos", 0, 9, 1, "TCad_Eventos")
      << menuFilha("Opcao092", "Controle de Leito", 0, 9, 2, "TCad_Alas2")
      << menuFilha("Opcao093", "Soluções Padrões", 0, 9, 3, "TCad_Solucoes")
      << menuFilha("Opcao094", "Protocolo Prescrição Enfermagem", 0, 9, 4, "TCad_FraseEnfermagem")
      << menuFilha("Opcao095", "Prescrição Modelo", 0, 9, 5, "TCad_PrescricaoPadrao")
      << menuFilha("Opcao096", "Horários Automáticos para Prescrição", 0, 9, 6, "THorariosPrescricao")
      << menuFilha("Opcao097", "Dispositivos ", 0, 9, 7, "TCad_Dispositivos")
      << menuFilha("Opcao098", "Itens na nota de Debito", 0, 9, 8, "TCad_ItensNotaDebito")
      << menuFilha("Opcao099", "Tipo de Anestesia", 0, 9, 9, "TCad_TipoAnestesia")
      << menuFilha("Opcao0910", "Tabela de Serviços", 0, 9, 10, "TCad_Servicos");

    // &Profissionais
    Item prontuario = menuFilha("Opcao10", "&Prontuário Médico", 1, 0, -1, "TCad_CPSMed", "Ctrl+A");
    // Given explicitly because the caption contains the "&" that marks the access key, while the
    // catalogue name is stored without it.
    prontuario.programa = "Prontuário Médico";
    Item farmacia = menuFilha("Opcao18", "Pedido da &Farmácia", 1, 8, -1, "TCad_PV");
    // Here rotulo gets the same plain text as programa, again without the "&" of the caption.
    farmacia.programa = farmacia.rotulo = "Pedido da Farmácia";
    Item autoriza = menuFilha("Opcao115", "Controle &de Autorizações/Solicitações Médicas", 1, 15, -1, "TControleAutoriza");
    // The attendance record's own menu item: the main window's heading names
    // the window by its caption, and the record's rules read that heading.
    Item atendimentos = menuFilha("Opcao137", "Atendimentos Convênios", 1, 37, -1, "TCad_CPS");
    atendimentos.programa = "Atendimentos Convênios";
    // Written out in full because menuFilha fixes A::Filha and kind 'F'. This row opens as a modal
    // dialog, shows the panel, carries a preset title and has kind 0, so no catalogue position is
    // recorded for it.
    Item producao{"Opcao117", "Produção Profissional", 1, 17, -1, nullptr, 0, "TFiltroProducao", A::Modal, P::Mostra,
                  "", 0, "", "Relatório de Produção Profissional"};
    // The rows prepared above are inserted at the point where their number falls, for example
    // farmacia (8) between Opcao17 and Opcao19. Placing them elsewhere would change the visible
    // order.
    t << prontuario << menuFilha("Opcao11", "Prescrição", 1, 1, -1, "TCad_PrescricaoMed", "Ctrl+R")
      << menuFilha("Opcao12", "&Exames de Intercorrência", 1, 2, -1, "TCad_NotaExame", "Ctrl+H")
      << menuFilha("Opcao13", "S&olicitação de Internamento/Prorrogação", 1, 3, -1, "TCad_Prorrogacao")
      << menuFilha("Opcao14", "Relatório de Alta", 1, 4, -1, "TCad_Alta")
      << menuFilha("Opcao15", "&Marcação de Cirurgias", 1, 5, -1, "TMarcacCirurgica")
      << menuFilha("Opcao16", "Agência Transfusional", 1, 6, -1, "TCad_Sangue")
      << menuFilha("Opcao17", "Ficha de Gasto de Paciente", 1, 7, -1, "TAuditConta") << farmacia
      << menuFilha("Opcao19", "Solicitação de &Devolução", 1, 9, -1, "TCad_SolDev")
      << menuFilha("Opcao110", "Marcação de Consultas", 1, 10, -1, "TRegMarcacao")
      << menuFilha("Opcao111", "Recursos Fisioterapicos", 1, 11, -1, "TCad_Aparelhos")
      << menuFilha("Opcao112", "&Boletim Médico", 1, 12, -1, "TCad_Boletim")
      << menuFilha("Opcao113", "Solicitação de Fisioterapia (Internados)", 1, 13, -1, "TCad_Fisioterar")
      << menuFilha("Opcao114", "Evolução do Paciente", 1, 14, -1, "TCad_Enfermagem", "Ctrl+J") << autoriza
      << menuFilha("Opcao116", "Boletim de Cirurgia e Anestesia", 1, 16, -1, "TBoletimCirurgico") << producao
      << menuFilha("Opcao118", "Aprazamento de Enfermagem", 1, 18, -1, "TCad_Aprasamento")
      << menuFilha("Opcao119", "Admissão Médica", 1, 19, -1, "TCad_Admissao", "Ctrl+M")
      << menuFilha("Opcao120", "Consulta Anestesista", 1, 20, -1, "TConsultaAnestesista")
      << menuFilha("Opcao121", "Consulta Enfermagem", 1, 21, -1, "TConsultaEnfermagem")
      << menuSemAcao("Opcao122", "Laudo de Autorização de Procedimento", 1, 22, Oculto)
      << menuFilha("Opcao123", "Prescrição de Enfermagem", 1, 23, -1, "TCad_PrescricaoEnf")
      << menuFilha("Opcao124", "Tratamento da Lesão de Pele (Curativo)", 1, 24, -1, "TCurativos")
      << menuFilha("Opcao125", "Medidas de Prevenção/Prescrição de Enfermagem", 1, 25, -1, "TPrevencaoLesaoPele")
      << menuFilha("Opcao126", "Classificação de Risco", 1, 26, -1, "TClassificaRisco")
      << menuSeparador("Opcao127", 1, 27)
      << menuFilha("Opcao128", "Sintese de Transferência ", 1, 28, -1, "TSinteseTransf")
      << menuFilha("Opcao129", "Alta de Pacientes", 1, 29, -1, "TAltaHospitalar")
      << menuSubMenu("Opcao130", "Fichas", 1, 30)
      << menuFilha("Opcao131", "Visita Intensivista não Platonista", 1, 31, -1, "TCad_Visita")
      << menuFilha("Opcao132", "Ficha de Notificação Corona Vírus", 1, 32, -1, "TCoronaVirus")
      << menuFilha("Opcao133", "Relatório de Ocorrência", 1, 33, -1, "TCad_Ocorrencia")
      << menuFilha("Opcao134", "Nota de Debito", 1, 34, -1, "TCad_NotaDebito")
      << Item{"Registraremprestimo1", "Registrar Recebimentos", 1, 35, -1, nullptr, Ativo, "TReceberSaidas", A::Filha,
              P::Esconde, "", 0, nullptr, nullptr}
      << Item{"ResultadosdeExames1", "Resultados de Exames", 1, 36, -1, nullptr, Ativo, "Tresultadoexames", A::Modal,
              P::Mantem, "", 0, "", nullptr}
      << atendimentos << menuFilha("Opcao138", "Escalas de Enfermagem", 1, 38, -1, "TEscalasEnfermagem")
      << menuFilha("Opcao139", "Balanço Hídrico", 1, 39, -1, "TBalanco");

    // &Relatórios
    const auto relatorio = [](const char* nome, const char* legenda, int i, int s, const char* classe, A abertura,
                              P painel, const char* programa, char tipo, const char* rotulo, const char* titulo,
                              unsigned estado = 0) {
        // Fixes the top menu at 2 and leaves out the shortcut. The parameters are not in the order
        // of the Item fields: estado comes last here so that it can default to 0.
        return Item{nome, legenda, 2, i, s, nullptr, estado, classe, abertura, painel, programa, tipo, rotulo, titulo};
    };
    // Several rows share one window class. Opcao250 to Opcao253 all open TFiltroEstatCir and,
    // apart from name, caption and position, differ only in the title, so each title has to be
    // kept exact. Kind 'T' instead of 'F' is recorded in the catalogue position in the same way:
    // Opcao20 gives 2, 0, -1, "T".
    t << relatorio("Opcao20", "&Relatório de Cirurgias Marcadas", 0, -1, "TFiltroMarcacaoCir", A::Modal, P::Mostra,
                   nullptr, 'T', nullptr, "Mapa do Centro Cirurgico")
      << relatorio("Opcao21", "&Mapa de Ocupação por Dependência", 1, -1, "TFiltroInterDep", A::Modal, P::Mantem,
                   "Mapa de Ocupação por Dependência", 'T', nullptr, "Seleção de Internamentos")
      << relatorio("Opcao22", "Listagem de &Admissões", 2, -1, "TFiltroInter", A::Modal, P::Mantem, nullptr, 'F', "", nullptr)
      << relatorio("Opcao23", "Listagem de A&ltas", 3, -1, "TFiltroInter", A::Modal, P::Mantem,
                   "Listagem de Altas de Pacientes Internados", 'T', "", nullptr)
      << relatorio("Opcao24", "&Listagem de Exames", 4, -1, "TFiltroExames", A::Modal, P::Mantem, nullptr, 'T', "", nullptr)
      << menuSubMenu("Opcao25", "&Graficos de Marcações de Cirurgias", 2, 5)
      << relatorio("Opcao250", "&Relatório Marcação por Profisional", 5, 0, "TFiltroEstatCir", A::Modal, P::Mostra, nullptr,
                   'T', nullptr, "Estatistica de Marcação Cirurgica-Profissional")
      << relatorio("Opcao251", "&Relatório Marcação por Especialidade", 5, 1, "TFiltroEstatCir", A::Modal, P::Mostra,
                   nullptr, 'T', nullptr, "Estatistica de Marcação Cirurgica-Especialidade")
      << relatorio("Opcao252", "&Relatório Marcação por Convênio", 5, 2, "TFiltroEstatCir", A::Modal, P::Mostra, nullptr,
                   'T', nullptr, "Estatistica de Marcação Cirurgica-Convênio")
      << relatorio("Opcao253", "&Relatorio Marcação por Procedimento", 5, 3, "TFiltroEstatCir", A::Modal, P::Mostra,
                   nullptr, 'T', nullptr, "Estatistica de Marcação Cirurgica-Procedimento")
      << menuSubMenu("Opcao26", "Estatísticas", 2, 6)
      << relatorio("Opcao260", "Odontologia", 6, 0, "TFiltroOdonto", A::Janela, P::Mantem, nullptr, 'T', "", nullptr)
      << relatorio("Opcao261", "Gerenciamento de Risco", 6, 1, "TRiscos", A::Filha, P::Esconde, nullptr, 'F', nullptr, nullptr)
      << relatorio("Opcao262", "Consumo por Paciente", 6, 2, "TFiltroPacienteConsumo", A::Modal, P::Mantem,
                   "Consumo por Paciente", 'T', nullptr, nullptr)
      << menuSubMenu("Opcao27", "Controle de CCIH", 2, 7)
      << relatorio("Opcao270", "Controle CCIH", 7, 0, "TFiltroData", A::Janela, P::Mantem, "", 0, "", nullptr, Ativo)
      << relatorio("Opcao271", "Medicamentos Utilizados", 7, 1, "TAvisoCCIH", A::Janela, P::Mantem, "", 0, "", nullptr, Ativo)
      << relatorio("Opcao272", "Relatório de Rota sepse", 7, 2, "TFiltroRotaSepse", A::Modal, P::Esconde, nullptr, 'F',
                   nullptr, nullptr, Ativo)
      << relatorio("Opcao28", "Mapa das Dietas", 8, -1, "TListaPacIntNut", A::Janela, P::Mantem, nullptr, 'F', nullptr,
                   nullptr, Ativo)
      << menuSubMenu("Opcao29", "&Relatório Dinâmico", 2, 9)
      << menuSemAcao("MonitoramentodePacientes1", "Monitoramento de Pacientes", 2, 10, Ativo)
      << relatorio("RelatriodeMarcao1", "Relatório de Marcação", 11, -1, "TFiltroMarcacao", A::Modal, P::Mostra, "", 0, "",
                   "Seleção de Consultas", Ativo)
      // The two other modes of windows above, chosen by the caption the item
      // presets: the selection window's nutrition map and the date dialog's
      // weekly agreement and patient-day statistics.
      << relatorio("MapadeNutricao1", "Mapa de Nutrição", 12, -1, "TFiltroInterDep", A::Modal, P::Mantem, nullptr, 'T', nullptr,
                   "Mapa de Nutrição")
      << relatorio("PactuacaoSemanal1", "Pactuação Semanal", 13, -1, "TDataSimples", A::Modal, P::Mantem, nullptr, 'T', nullptr,
                   "Pactuação")
      << relatorio("PacientesDia1", "Pacientes Dia", 14, -1, "TDataSimples", A::Modal, P::Mantem, nullptr, 'T', nullptr, "Data");

    // &Utilitários
    const auto utilitario = [](const char* nome, const char* legenda, int i, const char* classe, A abertura,
                               const char* programa, const char* rotulo, unsigned estado, const char* atalho = nullptr) {
        // Two fields are derived. A child window hides the panel and anything else keeps it. An
        // empty programa gives kind 0, while a null one gives 'F': Opcao32 passes "" and gets no
        // catalogue position, Opcao35 passes nullptr and gets one.
        return Item{nome, legenda, 3, i, -1, atalho, estado, classe, abertura,
                    abertura == A::Filha ? P::Esconde : P::Mantem, programa, programa && !*programa ? char(0) : 'F',
                    rotulo, nullptr};
    };
    // For entries that are enabled from the start and tagged as outside the catalogue. The rows
    // using it also have kind 0, so they record no catalogue position.
    const unsigned livre = Ativo | SemCatalogo;
    t << utilitario("ExiberEsconderBarradeAtalho1", "&Exibir/Esconder Barra de Atalho", 0, nullptr, A::Nenhuma, "", "",
                    livre | Marcado)
      << menuSeparador("N5", 3, 1)
      << utilitario("Opcao32", "&Calculadora", 2, nullptr, A::Nenhuma, "", "", livre, "Ctrl+Alt+C")
      << menuSeparador("Opcao33", 3, 3, SemCatalogo | Oculto) << menuSeparador("N4", 3, 4)
      << utilitario("Opcao35", "Controle de Acesso", 5, "TControleAcesso", A::Filha, nullptr, nullptr, 0)
      << utilitario("Opcao36", "&Dados da Empresa", 6, "TEmpresa", A::Filha, nullptr, nullptr, 0)
      << utilitario("Opcao37", "C.I.D. - 10", 7, "TCad_Cid10", A::Filha, nullptr, "Cadastro de CID-10", 0)
      << utilitario("Opcao38", "&Brasindice ", 8, "TConsultaBrasIndice", A::Filha, "", "BrasIndice Eletrônico", livre)
      << utilitario("Opcao39", "&Simpro", 9, "TSimpro", A::Filha, "", "Simpro", livre)
      << utilitario("Opcao310", "Correio Eletrônico/Mudar Dados Pessoais", 10, "TMudarDados", A::Modal, "", "", livre)
      << utilitario("Opcao311", "Impressão Formulários", 11, "TImpFormulario", A::Modal, "", "", livre)
      << menuSemAcao("Opcao312", "Editor DICOM", 3, 12, livre)
      << utilitario("Opcao313", "Construtor de SQL / Relatórios", 13, "TFormSQL", A::Filha, nullptr, nullptr, SemCatalogo)
      << utilitario("Opcao314", "Mapear Menu", 14, nullptr, A::Nenhuma, "", "", 0)
      << utilitario("opcao315", "Solicitação de Manutenção", 15, "TCad_SolManutencao", A::Filha, nullptr, nullptr, 0)
      << menuSeparador("opcao316", 3, 16)
      << utilitario("opcao317", "Construção de Prontuário", 17, "TProntuarioPadrao", A::Filha, nullptr, nullptr, 0);

    // &Ajuda
    t << Item{"AjudasobreAtendimento1", "&Ajuda sobre Atendimento", 4, 0, -1, nullptr, livre, "TAjudaOnline", A::Filha,
              P::Esconde, "", 0, "Ajuda On-Line", nullptr}
      << Item{"Sobre2", "&Sobre...", 4, 1, -1, nullptr, livre, "TAboutBox", A::Modal, P::Mantem, "", 0, "", nullptr}
      << menuSemAcao("Opcao211", "", 4, 2);
    return t;
}

}  // namespace

const QList<Item>& itens()
{
    // Built on the first call and never changed afterwards, so references to the list and pointers
    // to its rows stay valid until the program's static objects are destroyed.
    static const QList<Item> tabela = menuTabela();
    return tabela;
}

// Exact, case-sensitive search from the top: "opcao315" is found, "Opcao315" is not. The result is
// null for an unknown name, so callers must test it, and otherwise points into the shared table
// and must not be deleted.
const Item* item(const QString& nome)
{
    for (const Item& i : itens())
        if (nome == QLatin1String(i.nome)) return &i;
    return nullptr;
}

// Meant to run once per bar: submenus and separators are made anew on each call, so a second run
// would add them again.
QList<QAction*> montaMenu(QMenuBar* barra)
{
    // The table's top numbers 0 to 4 index this list, so the bar must already hold its top menus
    // in that order. Bar actions without a menu are left out and don't shift the numbering.
    QList<QMenu*> topos;
    for (QAction* a : barra->actions())
        if (a->menu()) topos << a->menu();
    QList<QAction*> criados;
    QMenu* subMenu = nullptr;
    for (const Item& i : itens()) {
        // Rows for a top menu the bar doesn't have are skipped without notice, so the returned
        // list can be shorter than the table.
        if (i.topo < 0 || i.topo >= topos.size()) continue;
        // Only the sign of sub matters here: Opcao090 (sub 0) goes into the submenu Opcao09 has
        // just opened, while a row with -1 goes straight into its top menu.
        QMenu* pai = i.sub >= 0 ? subMenu : topos[i.topo];
        // An entry with no open submenu before it is dropped rather than put in the wrong menu.
        if (!pai) continue;
        QAction* acao = nullptr;
        if (i.estado & SubMenu) {
            subMenu = new QMenu(QString::fromUtf8(i.legenda), pai);
            // Menu and action receive the same object name. Lookups by type tell them apart, and a
            // submenu with no rows in the table, such as Opcao130, can still be found by name.
            subMenu->setObjectName(QLatin1String(i.nome));
            acao = pai->addMenu(subMenu);
        } else if (i.estado & Separador) {
            acao = pai->addSeparator();
        } else {
            // An item the form drew already keeps its place in the table's order.
            acao = barra->window()->findChild<QAction*>(QLatin1String(i.nome));
            if (acao) {
                // Removing and adding again moves the action to the end of the menu, behind the
                // rows already handled. The same object is kept, with its own text and existing
                // connections; the table's caption is not applied to it.
                pai->removeAction(acao);
                pai->addAction(acao);
            } else {
                acao = pai->addAction(QString::fromUtf8(i.legenda));
            }
        }
        // An ordinary entry or separator at top level closes the open submenu. After Opcao28, for
        // instance, nothing can land in the submenu of Opcao27 any more. A submenu row is exempt
        // because it has just set the pointer.
        if (i.sub < 0 && !(i.estado & SubMenu)) subMenu = nullptr;
        acao->setObjectName(QLatin1String(i.nome));
        if (i.atalho) acao->setShortcut(QKeySequence(QLatin1String(i.atalho)));
        if (i.estado & Marcado) {
            acao->setCheckable(true);
            acao->setChecked(true);
        }
        // Independent of the kind below: Opcao313 has SemCatalogo and kind 'F', so it receives
        // both this tag and a catalogue position.
        if (i.estado & SemCatalogo) acao->setProperty(PropriedadeTag, -1);
        // The catalogue's name of an item that registers another than its caption.
        if (i.programa && *i.programa) acao->setProperty(PropriedadePrograma, QString::fromUtf8(i.programa));
        // Where and as what the item registers itself, so that a right
        // granted before its first use still finds its menu item.
        if (i.tipo) acao->setProperty(PropriedadeCatalogo, QVariantList{i.topo, i.item, i.sub, QString(QLatin1Char(i.tipo))});
        // A row without Ativo starts disabled, as Opcao00 does with state 0, and this also
        // overrides the state of an action the form drew.
        acao->setEnabled((i.estado & Ativo) != 0);
        // Only hides; a row without Oculto leaves the visibility as it was.
        if (i.estado & Oculto) acao->setVisible(false);
        // Includes submenu actions and separators, in table order. The list does not own the
        // actions, so the caller must not delete them through it.
        criados << acao;
    }
    return criados;
}

}  // namespace menu

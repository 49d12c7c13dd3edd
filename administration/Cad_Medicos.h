#pragma once
// The professionals registry ("Cadastro Profissional"): one professional at
// a time (the shared dataset Medicos and its rules, data/RegrasMedicos), his
// documents, address, company, attendance settings, specialties, health
// cards and care units; his fee rules (page "Honorário") and his insurer
// settings (page "Convênio"); searches, navigation, a user generated for him.
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>

class QComboBox;
class QEvent;
namespace Ui {
class TCad_Medicos;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}

class TCad_Medicos : public QWidget {
    Q_OBJECT
public:
    explicit TCad_Medicos(QWidget* parent = nullptr);
    ~TCad_Medicos() override;

    // The professional shown (0 when none).
    int medicoMostrado() const;
    void abreMedico(int codigo);

    // The record bar.
    void Incluir();
    void Alterar();
    void Excluir();
    void Gravar();
    void Cancelar();
    void Ativa();

    // Searches: by code (F6), name (F3), council number, CPF and CNS.
    void BuscaCodigo();
    void BuscaNome();
    void BuscaConselho();
    void BuscaCPF();
    void BuscaCNS();

    // "Gerar Cadastro de Usuário": a user for the professional, with a
    // random password shown once and to be changed at the first login.
    void GeraUsuario();

    // Page "Honorário".
    void CopiaEstrutura();
    void CopiaRegraParaTodos();
    void ExcluiDuplicados();
    void Arquiva();
    void Restaura();
    void ApagaArquivo();
    void FiltraVencidos(bool soNaoVencidos);
    // Page "Convênio".
    void BloqueiaTodosConvenios();

    db::DataSet* Medicos = nullptr;
    db::DataSource* xMedicos = nullptr;
    db::DataSet* EspecialidadesMed = nullptr;
    db::DataSet* CNS = nullptr;
    db::DataSet* Unidades = nullptr;
    db::DataSet* DefProf = nullptr;
    db::DataSet* DefProfMM = nullptr;
    db::DataSet* DefProfDesconto = nullptr;
    db::DataSet* DefProfRateio = nullptr;
    db::DataSet* DefProfSol = nullptr;
    db::Query* DefProfMed = nullptr;
    db::DataSet* MedicoRest = nullptr;
    db::Query* Liberados = nullptr;
    db::DataSet* DefProf4 = nullptr;
    db::DataSet* MedicoCobranca = nullptr;
    db::Query* Destinos = nullptr;

    Ui::TCad_Medicos* m_ui;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    // F7 to F10: the page of that index, when it is shown to this user.
    void vaiParaPagina(int indice);
    bool direito(const char* coluna) const;
    void estadoMudou();
    void mostraLinha();
    void mudouPagina(int pagina);
    void montaGrades();
    void enchelistas();
    void buscaPor(const QString& linha, const QVariant& valor);
    void poeCombo(QComboBox* combo, const char* campo, const QVariant& valor);
    void recarregaArquivos();
    int m_anterior = 0;
};

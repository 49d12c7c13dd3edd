#pragma once
// "Consulta Anestesista": the anaesthetist's pre-anaesthetic evaluation of a
// patient (AVALIA_ANEST), one at a time: the questionnaire by organ system,
// habits, previous surgery and anaesthesia, airway, exams and the ASA class,
// printed as the evaluation form. The attendance record links it to an
// attendance later ("Pré-Anest"). The page "Imagens" files the evaluation's
// pictures and documents in the image bank under "avalia" + its number.
#include <QtCore/QString>
#include <functional>
#include <memory>

#include "inpatient/RegistroInternacao.h"

namespace Ui {
class TConsultaAnestesista;
}
class TBancoImagens;
class TRel_AvaliacaoPreAnestesica;

class TConsultaAnestesista : public TJanelaRegistro {
    Q_OBJECT
public:
    explicit TConsultaAnestesista(QWidget* parent = nullptr);
    ~TConsultaAnestesista() override;

    TBancoImagens* BancoImagens1 = nullptr;

    // "Busca Paciente": the patient list (only while an evaluation is being
    // written); the chosen patient's code goes into CODIGOPAC.
    void SpeedButton1Click();
    // The patient picked in the list; 0 when none (tests replace it).
    std::function<int()> escolhePaciente;

    // The image-bank group of an evaluation's pictures.
    static QString tipoImagens(qint64 indice);
    // Whether a patient of that code is registered.
    static bool pacienteExiste(const QVariant& codigo);

    template <class T>
    T* controle(const char* nome) const { return findChild<T*>(QLatin1String(nome)); }
    TRel_AvaliacaoPreAnestesica* relatorio() const { return m_relatorio; }

protected:
    QWidget* campoInicial() const override;
    void imprime() override;
    void estadoMudou() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostraNome();
    void abreImagens();

    std::unique_ptr<Ui::TConsultaAnestesista> m_ui;
    TRel_AvaliacaoPreAnestesica* m_relatorio = nullptr;
};

import { useState } from 'react';
import { LoginPage } from './LoginPage';
import { RegisterPage } from './RegisterPage';
import { ResetPage } from './ResetPage';

type SignInView = 'login' | 'register' | 'reset';

/** Login, registration and password reset; the e-mail typed on the login page carries into the reset page. */
export function SignInPages() {
  const [view, setView] = useState<SignInView>('login');
  const [email, setEmail] = useState('');
  if (view === 'register') return <RegisterPage onLogin={() => setView('login')} />;
  if (view === 'reset') {
    return (
      <ResetPage
        initialEmail={email}
        onLogin={() => setView('login')}
        onDone={(resetEmail) => {
          setEmail(resetEmail);
          setView('login');
        }}
      />
    );
  }
  return <LoginPage email={email} onEmailChange={setEmail} onRegister={() => setView('register')} onReset={() => setView('reset')} />;
}

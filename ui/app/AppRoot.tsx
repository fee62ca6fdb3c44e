import { MainPage } from './MainPage';

/** A box that fills the window, holding the main page (the flow editor brings its own canvas context). */
export function AppRoot() {
  return (
    <div className="relative h-screen w-screen overflow-hidden">
      <MainPage />
    </div>
  );
}
